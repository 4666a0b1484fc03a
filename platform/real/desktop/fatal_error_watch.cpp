// The fatal-error watcher: for a program started from the desktop's menu,
// whose standard error nobody reads, a parent process that passes the
// program's standard error on and shows it in a dialog when the program ends
// with status 1. The split happens before the program has started anything
// (no threads, no display), so the fork is safe, and the watcher itself
// starts GTK only once the program has ended.
#include "real/real_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/launcher.h"

namespace {

constexpr size_t kKeptBytes = 16384;  // the end of what the program wrote

bool Set(const char* value) { return value && *value; }

void WriteAll(int fd, const char* data, size_t size, bool* open) {
  while (*open && size) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *open = false;  // the real standard error went away: keep reading regardless
      return;
    }
    data += n;
    size -= (size_t)n;
  }
}

// Passes on and keeps what the pipe has; false at its end (and, once the
// pipe is non-blocking, when it is empty).
bool Forward(int from, std::string* kept, bool* stderrOpen) {
  char buffer[4096];
  const ssize_t n = read(from, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR;
  if (n == 0) return false;
  WriteAll(STDERR_FILENO, buffer, (size_t)n, stderrOpen);
  kept->append(buffer, (size_t)n);
  if (kept->size() > 2 * kKeptBytes) kept->erase(0, kept->size() - kKeptBytes);
  return true;
}

[[noreturn]] void EndLike(int status) {
  std::fflush(nullptr);
  if (WIFSIGNALED(status)) {
    // Ended by a signal: end by the same one, so whoever started us sees it.
    const int sig = WTERMSIG(status);
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

[[noreturn]] void Watch(const char* title, pid_t program, int errors, int signals) {
  std::signal(SIGPIPE, SIG_IGN);  // a closed standard error must not end the watcher
  std::string kept;
  bool stderrOpen = true, pipeOpen = true;
  int status = 0;
  bool ended = false;
  while (!ended) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {errors, POLLIN, 0}};
    if (poll(fds, pipeOpen ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;  // cannot watch any more: only wait
    }
    if (pipeOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      pipeOpen = Forward(errors, &kept, &stderrOpen);
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      if (read(signals, &info, sizeof info) != (ssize_t)sizeof info) continue;
      if (info.ssi_signo != SIGCHLD) {
        kill(program, (int)info.ssi_signo);
        continue;
      }
      if (waitpid(program, &status, WNOHANG) != program) continue;
      ended = true;
      // The program has ended; what it wrote last may still be in the pipe,
      // which a process it started could hold open: take what is there.
      fcntl(errors, F_SETFL, fcntl(errors, F_GETFL) | O_NONBLOCK);
      while (pipeOpen && Forward(errors, &kept, &stderrOpen)) {
      }
    }
  }
  close(errors);
  while (!ended && waitpid(program, &status, 0) != program)
    if (errno != EINTR) break;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
    std::string message, details;
    real::SplitFatalErrorText(kept, &message, &details);
    real::FatalErrorDialogRun(title, message, details);
  }
  EndLike(status);
}

}  // namespace

bool real::LaunchedByDesktop(const char* gioDesktopFile, const char* gioDesktopFilePid,
                             const char* startupId, const char* activationToken, long pid) {
  if (Set(gioDesktopFile)) {
    if (!Set(gioDesktopFilePid)) return true;
    char* end = nullptr;
    const long launched = std::strtol(gioDesktopFilePid, &end, 10);
    if (*end == '\0' && launched == pid) return true;
  }
  return Set(startupId) || Set(activationToken);
}

void real::SplitFatalErrorText(const std::string& text, std::string* message, std::string* details) {
  std::string lines[kFatalErrorDetailLines + 1];  // the last lines, in a ring
  int count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > start && (text[last - 1] == '\r' || text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    if (last > start) lines[count++ % (kFatalErrorDetailLines + 1)] = text.substr(start, last - start);
    start = end + 1;
  }
  message->clear();
  details->clear();
  if (count == 0) return;
  *message = lines[(count - 1) % (kFatalErrorDetailLines + 1)];
  const int first = count - 1 > kFatalErrorDetailLines ? count - 1 - kFatalErrorDetailLines : 0;
  for (int i = first; i < count - 1; ++i) {
    if (!details->empty()) *details += '\n';
    *details += lines[i % (kFatalErrorDetailLines + 1)];
  }
}

void WatchFatalErrors(const char* title) {
  if (!real::LaunchedByDesktop(std::getenv("GIO_LAUNCHED_DESKTOP_FILE"),
                               std::getenv("GIO_LAUNCHED_DESKTOP_FILE_PID"),
                               std::getenv("DESKTOP_STARTUP_ID"), std::getenv("XDG_ACTIVATION_TOKEN"),
                               (long)getpid()) ||
      isatty(STDERR_FILENO) || !Set(std::getenv("DISPLAY")))
    return;

  // The signals the watcher handles are held from before the split, so none
  // is lost in between; the program gets its own mask back.
  sigset_t handled, previous;
  sigemptyset(&handled);
  for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&handled, sig);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  sigprocmask(SIG_BLOCK, &handled, &previous);
  const int signals = signalfd(-1, &handled, SFD_CLOEXEC);
  std::fflush(nullptr);
  const pid_t watcher = getpid();
  const pid_t program = signals < 0 ? -1 : fork();
  if (program <= 0) {
    // The program, or no watcher after all: it runs as it would have; the
    // program is asked to end when its watcher does, however it ends.
    if (program == 0 && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != watcher)) raise(SIGTERM);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (program == 0) dup2(pipeEnds[1], STDERR_FILENO);  // the copy is not close-on-exec
    if (signals >= 0) close(signals);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return;
  }
  close(pipeEnds[1]);
  Watch(title, program, pipeEnds[0], signals);
}

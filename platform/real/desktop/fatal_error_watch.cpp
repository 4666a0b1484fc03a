// The fatal-error watcher: for a program started from the desktop's menu,
// whose standard error nobody reads, a parent process that passes the
// program's standard error on and shows it in a dialog when the program ends
// with status 1. The split happens before the program has started anything
// (no threads, no display), so the fork is safe, and the watcher itself
// starts GTK only once the program has ended.
//
// Which line ended the program comes on a pipe of its own (the fatal line,
// ended by a NUL), so that the program's standard error reaches the user
// exactly as it was written.
#include "real/real_internal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/device.h"
#include "platform/launcher.h"

namespace {

constexpr size_t kKeptBytes = 16384;  // the end of what the program wrote

// In the program: the write end of the fatal line's pipe, while watched.
int fatalLineFd = -1;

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
  // Ended by a signal: end by the same one, so whoever started us sees it.
  if (WIFSIGNALED(status)) real::EndBySignal(WTERMSIG(status));
  std::fflush(nullptr);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// What the program marked as its fatal line: the last NUL-ended record on
// the pipe, read once the program has ended (it may have marked none).
std::string ReadFatalLine(int marks) {
  fcntl(marks, F_SETFL, fcntl(marks, F_GETFL) | O_NONBLOCK);
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(marks, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buffer, (size_t)n);
    if (all.size() > 2 * kKeptBytes) all.erase(0, all.size() - kKeptBytes);
  }
  close(marks);
  const size_t end = all.rfind('\0');
  if (end == std::string::npos) return "";
  const size_t start = end == 0 ? std::string::npos : all.rfind('\0', end - 1);
  return all.substr(start == std::string::npos ? 0 : start + 1,
                    end - (start == std::string::npos ? 0 : start + 1));
}

[[noreturn]] void Watch(const char* title, pid_t program, int errors, int marks, int signals) {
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
  const std::string fatalLine = ReadFatalLine(marks);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
    std::string message, details;
    real::SplitFatalErrorText(kept, fatalLine, &message, &details);
    real::FatalErrorDialogRun(title, message, details);
  }
  EndLike(status);
}

}  // namespace

namespace {

// A pid as GIO writes it: decimal digits only, no sign, no space.
bool IsPid(const char* text, long pid) {
  if (!Set(text) || pid <= 0) return false;
  long value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9' || value > (LONG_MAX - 9) / 10) return false;
    value = value * 10 + (*c - '0');
  }
  return value == pid;
}

// Without the line ends, the blanks before them and the empty lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > start && (text[last - 1] == '\r' || text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    if (last > start) lines.push_back(text.substr(start, last - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool real::LaunchedByDesktop(const char* gioDesktopFile, const char* gioDesktopFilePid,
                             const char* startupId, const char* activationToken, long pid,
                             long parentPid) {
  // GIO names the process it started; GLib 2.74 (Debian 12) sets only that.
  // A wrapper that GIO started and that starts us is our parent.
  if (Set(gioDesktopFilePid)) {
    if (IsPid(gioDesktopFilePid, pid) || IsPid(gioDesktopFilePid, parentPid)) return true;
  } else if (Set(gioDesktopFile)) {
    return true;
  }
  return Set(startupId) || Set(activationToken);
}

void real::SplitFatalErrorText(const std::string& text, const std::string& fatalLine,
                               std::string* message, std::string* details) {
  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> fatal = Lines(fatalLine);
  message->clear();
  details->clear();
  // The marked line, where it stands among the lines written (the last time);
  // or, unmarked, the last line written.
  size_t at = lines.size();
  if (fatal.size() == 1) {
    while (at > 0 && lines[at - 1] != fatal[0]) --at;
    at = at > 0 ? at - 1 : lines.size();
  } else if (fatal.empty() && !lines.empty()) {
    at = lines.size() - 1;
  }
  if (at < lines.size())
    *message = lines[at];
  else if (!fatal.empty())
    *message = fatalLine.substr(0, fatalLine.find_last_not_of("\r\n \t") + 1);
  else
    return;
  const size_t first = at > (size_t)kFatalErrorDetailLines ? at - kFatalErrorDetailLines : 0;
  for (size_t i = first; i < at; ++i) {
    if (!details->empty()) *details += '\n';
    *details += lines[i];
  }
}

void device::FatalLineWritten(const char* line) {
  if (fatalLineFd < 0) return;
  const size_t size = std::strlen(line) + 1;  // its NUL ends the record
  bool open = true;
  WriteAll(fatalLineFd, line, size, &open);
}

void WatchFatalErrors(const char* title) {
  if (!real::LaunchedByDesktop(std::getenv("GIO_LAUNCHED_DESKTOP_FILE"),
                               std::getenv("GIO_LAUNCHED_DESKTOP_FILE_PID"),
                               std::getenv("DESKTOP_STARTUP_ID"), std::getenv("XDG_ACTIVATION_TOKEN"),
                               (long)getpid(), (long)getppid()) ||
      isatty(STDERR_FILENO) || !Set(std::getenv("DISPLAY")))
    return;

  // The signals the watcher handles are held from before the split, so none
  // is lost in between; the program gets its own mask back.
  sigset_t handled, previous;
  sigemptyset(&handled);
  for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&handled, sig);
  int pipeEnds[2], markEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  if (pipe2(markEnds, O_CLOEXEC) != 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return;
  }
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
    close(markEnds[0]);
    if (program == 0)
      fatalLineFd = markEnds[1];  // stays close-on-exec: what the program starts never marks
    else
      close(markEnds[1]);
    return;
  }
  close(pipeEnds[1]);
  close(markEnds[1]);
  Watch(title, program, pipeEnds[0], markEnds[0], signals);
}

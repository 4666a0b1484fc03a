// The session bus's address, settled before main: libraries that reach the
// bus on their own (SDL's video start, for its screen saver and input
// methods; GTK's accessibility bridge) connect with no time limit, so a bus
// that takes the connection and never answers would hold them, and the
// program with them, for ever; and where the environment names no bus they
// start one of their own (dbus-launch) that outlives the program.
//
// So before main runs, while the process has a single thread and setenv is
// safe: a process without a bus address is given the bus at
// $XDG_RUNTIME_DIR/bus where there is one; whatever bus that leaves is
// probed, and one that does not answer within kBusLimitMs is replaced by an
// address that every D-Bus library refuses at once. Without an address no
// library starts a bus; with that one, every library does without.
#include "real/real_internal.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr char kNoBus[] = "disabled:";  // an address no D-Bus library connects to

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

enum Probe { kAnswered, kRefused, kSilent };

// Connects to the bus at `address` as a client does (authentication, then
// the bus's Hello) in a child process, so that this one stays single-threaded
// and a connection that hangs can be given up by ending the child. A bus that
// refuses (no such socket, a bad address) is told apart from one that says
// nothing: the libraries give up on the first by themselves.
Probe ProbeBus(const char* address) {
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return kAnswered;  // cannot tell: leave it be
  const pid_t child = fork();
  if (child < 0) {
    close(answer[0]);
    close(answer[1]);
    return kAnswered;
  }
  if (child == 0) {
    close(answer[0]);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    const char said = bus ? 'y' : 'n';
    ssize_t ignored = write(answer[1], &said, 1);
    (void)ignored;
    _exit(0);
  }
  close(answer[1]);
  char said = 0;
  bool heard = false, closed = false;
  const int64_t deadline = NowMs() + real::kBusLimitMs;
  for (int64_t left = real::kBusLimitMs; left > 0 && !heard && !closed;
       left = deadline - NowMs()) {
    pollfd p{answer[0], POLLIN, 0};
    const int ready = poll(&p, 1, (int)left);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(answer[0], &said, 1);
    heard = n == 1;
    closed = n == 0;
  }
  close(answer[0]);
  if (!heard) kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (heard) return said == 'y' ? kAnswered : kRefused;
  return closed ? kRefused : kSilent;
}

__attribute__((constructor)) void NameTheSessionBus() {
  const char* given = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  gchar* address = given && *given ? g_strdup(given) : nullptr;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!address && runtime && *runtime) {
    gchar* path = g_build_filename(runtime, "bus", nullptr);
    struct stat info;
    if (stat(path, &info) == 0 && S_ISSOCK(info.st_mode)) {
      gchar* escaped = g_dbus_address_escape_value(path);
      address = g_strconcat("unix:path=", escaped, nullptr);
      g_free(escaped);
    }
    g_free(path);
  }
  if (address && !g_str_equal(address, kNoBus) && ProbeBus(address) == kSilent) {
    g_free(address);
    address = nullptr;
  }
  if (!given || !address || !g_str_equal(given, address))
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address ? address : kNoBus, TRUE);
  g_free(address);
}

}  // namespace

gchar* real::SessionBusAddress() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address || g_str_equal(address, kNoBus)) return nullptr;
  return g_strdup(address);
}

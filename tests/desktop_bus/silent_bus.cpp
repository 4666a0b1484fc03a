// A session bus that takes every connection and never answers: what a
// client meets when the bus daemon hangs. Listens on a Unix socket, keeps
// each connection open and reads whatever arrives (so that no writer ever
// blocks), and writes nothing back.
//   silent_bus <socket path>
// Prints the bus address ("unix:path=...") on standard output once it
// listens; ends on SIGTERM or SIGINT.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
volatile sig_atomic_t ending = 0;
void OnEnd(int) { ending = 1; }
}  // namespace

int main(int argc, char** argv) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (argc != 2 || std::strlen(argv[1]) >= sizeof address.sun_path) {
    std::fprintf(stderr, "usage: silent_bus <socket path>\n");
    return 2;
  }
  std::strcpy(address.sun_path, argv[1]);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unlink(argv[1]);
  if (listener < 0 || bind(listener, (sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 64) != 0) {
    std::perror("silent_bus");
    return 2;
  }
  struct sigaction end{};
  end.sa_handler = OnEnd;
  sigaction(SIGTERM, &end, nullptr);
  sigaction(SIGINT, &end, nullptr);
  std::printf("unix:path=%s\n", argv[1]);
  std::fflush(stdout);

  std::vector<pollfd> fds{{listener, POLLIN, 0}};
  while (!ending) {
    if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: look at `ending`
    if (fds[0].revents & POLLIN) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) fds.push_back({client, POLLIN, 0});
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char sink[4096];
      if (read(fds[i].fd, sink, sizeof sink) > 0) continue;
      close(fds[i].fd);  // the client left
      fds.erase(fds.begin() + (long)i--);
    }
  }
  unlink(argv[1]);
  return 0;
}

/*
 * Runs the tool through the shell with both streams sent to files in a temporary folder, then
 * returns its exit status and what those files hold. The other helpers read files, count newlines
 * and bind a Unix socket.
 */
#include "tool_run.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "image_files.h"

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ToolRun Tool(const std::string& arguments) {
  TempFolder logs;
  const std::string command = std::string(MAKE_FAVICONS) + " " + arguments + " >" + logs.path + "/out 2>" +
                              logs.path + "/err";
  const int raw = std::system(command.c_str());
  // Both logs are read while `logs` still exists; its destructor removes them after the result is
  // built.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(logs.path + "/out"), ReadFile(logs.path + "/err")};
}

int Lines(const std::string& text) { return (int)std::count(text.begin(), text.end(), '\n'); }

bool MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly shorter, so the zeroed address keeps a final zero.
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return made;
}

#include "tool_run.h"

#include <sys/wait.h>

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
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(logs.path + "/out"), ReadFile(logs.path + "/err")};
}

int Lines(const std::string& text) { return (int)std::count(text.begin(), text.end(), '\n'); }

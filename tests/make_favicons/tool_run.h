// Running the sheet tool as a user would, for the tests of its command line:
// its status and what it said on each stream; and what those tests read and
// make around it.
#pragma once

#include <string>

struct ToolRun {
  int status;  // the exit status; -1 when a signal ended it
  std::string out, err;
};

// The tool with `arguments`, as a shell takes them.
ToolRun Tool(const std::string& arguments);

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The number of lines in `text`.
int Lines(const std::string& text);

// A socket bound at `path` (then closed): an entry that is no file. False
// when it cannot be made there.
bool MakeSocket(const std::string& path);

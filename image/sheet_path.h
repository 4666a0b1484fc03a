// Where the icon sheet is found: the folder the program starts in, then the
// user's and the system's data folders (XDG_DATA_HOME, XDG_DATA_DIRS and their
// defaults), each with a subfolder "mozeria".
#pragma once

#include <string>
#include <vector>

// The folders to look in, first to last, without repeats: "" for the
// current folder; $XDG_DATA_HOME/mozeria (~/.local/share/mozeria when unset,
// empty or relative); each of $XDG_DATA_DIRS's mozeria folders in order
// (/usr/local/share/ and /usr/share/ when unset or empty); then
// `installFolder` (where this build installs its sheet) unless one of those
// is it. The variables' values are passed in (null when unset); a relative
// entry of XDG_DATA_DIRS is ignored, as the rules say, and so is `home` when
// it is not absolute.
std::vector<std::string> SheetFolders(const char* dataHome, const char* home, const char* dataDirs,
                                      const char* installFolder);

// The path of `name` in the first folder that has an entry of that name, or
// "" when none has. The path is just `name` in the current folder, so that
// the loader's messages name it as before. Anything of that name counts, a
// directory or a FIFO too: the loader refuses it, rather than a sheet
// further down being taken in its stead. Nothing is opened here.
std::string SheetPathFind(const std::vector<std::string>& folders, const char* name);

// Writes the loader's line for a file it cannot open, naming `name`, then a
// line naming every folder looked in (the current one by its absolute path
// when it has one), on standard error, and ends the process with status 1.
[[noreturn]] void SheetNotFound(const std::vector<std::string>& folders, const char* name);

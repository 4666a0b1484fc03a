// The icon sheet's search path: the current folder, then the XDG data folders.
#include "image/sheet_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "image/jpeg_loader.h"
#include "platform/launcher.h"

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

// "/usr/share/" and "/usr/share" name one folder: trailing slashes go.
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

void Add(std::vector<std::string>* folders, const std::string& folder) {
  if (std::find(folders->begin(), folders->end(), folder) == folders->end())
    folders->push_back(folder);
}

std::string Sub(const std::string& base) {
  return base == "/" ? "/mozeria" : base + "/mozeria";
}

// The line for when no folder has the sheet.
std::string SearchLine(const std::vector<std::string>& folders, const char* name) {
  std::string line = std::string("Mozeria: \"") + name + "\" is in none of these folders: ";
  for (size_t i = 0; i < folders.size(); ++i) {
    if (i) line += ", ";
    if (!folders[i].empty()) {
      line += folders[i];
      continue;
    }
    char* here = getcwd(nullptr, 0);
    line += here ? std::string(here) + " (the current folder)" : "the current folder";
    std::free(here);
  }
  return line;
}

}  // namespace

std::vector<std::string> SheetFolders(const char* dataHome, const char* home, const char* dataDirs,
                                      const char* installFolder) {
  std::vector<std::string> folders{""};
  // A relative XDG_DATA_HOME is as good as none: the default stands.
  if (Absolute(dataHome))
    Add(&folders, Sub(Trimmed(dataHome)));
  else if (Absolute(home))
    Add(&folders, Sub(Trimmed(home) + (Trimmed(home) == "/" ? "" : "/") + ".local/share"));

  const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share/:/usr/share/";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string entry = dirs.substr(start, end - start);
    if (Absolute(entry.c_str())) Add(&folders, Sub(Trimmed(entry)));
    start = end + 1;
  }
  if (Absolute(installFolder)) Add(&folders, Trimmed(installFolder));
  return folders;
}

std::string SheetPathFind(const std::vector<std::string>& folders, const char* name) {
  for (const std::string& folder : folders) {
    const std::string path = folder.empty() ? name : folder + "/" + name;
    struct stat info;
    // stat follows links: a link to nothing holds no sheet.
    if (stat(path.c_str(), &info) == 0) return path;
  }
  return "";
}

void SheetNotFound(const std::vector<std::string>& folders, const char* name) {
  // The loader's own line first, as it reads when the sheet is missing (the
  // loader ends the process itself, so the folders could not follow it);
  // the folders end the program, and head the menu-launch dialog.
  std::fprintf(stderr, kCannotOpenLine, name);
  std::fputc('\n', stderr);
  EndOnFatalError("%s", SearchLine(folders, name).c_str());
}

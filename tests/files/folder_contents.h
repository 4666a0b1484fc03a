// What a folder holds, for the tests of files written whole: every name,
// hidden ones too (a temporary left behind is hidden), and what each holds.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every name in the folder, sorted; with `contents`, each as "name=contents".
inline std::vector<std::string> Listing(const std::string& folder, bool contents = false) {
  std::vector<std::string> entries;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") entries.push_back(contents ? name + "=" + ReadText(folder + "/" + name) : name);
    }
    closedir(dir);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

/*
 * Walks a path from its topmost folder down, trying mkdir on each prefix and then checking that a
 * folder stands there; the first failure ends the walk.
 */
#include "files/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/replace_file.h"

bool MakeFolders(const std::string& folder, std::string* why) {
  // "/a/b" gives "/a", then "/a/b"; starting at 1 skips the leading slash.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0777) != 0) {
      const int error = errno;
      struct stat info;
      // mkdir can report EACCES for a folder that already exists, so stat decides.
      if (error != EEXIST && !(error == EACCES && stat(part.c_str(), &info) == 0)) {
        *why = std::strerror(error);
        return false;
      }
      if (stat(part.c_str(), &info) != 0) {
        // Saved because lstat and LinkTarget can overwrite errno.
        const int missing = errno;
        std::string target;
        if (!(missing == ENOENT && lstat(part.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
              LinkTarget(part, &target)))
          *why = std::strerror(missing);
        else if (part == folder)
          *why = "it is a link to \"" + target + "\", which does not exist";
        else
          *why = "\"" + part + "\" is a link to \"" + target + "\", which does not exist";
        return false;
      }
      if (!S_ISDIR(info.st_mode)) {
        *why = std::strerror(ENOTDIR);
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

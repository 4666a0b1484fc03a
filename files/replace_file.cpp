/*
 * Replaces a file by following its path through any links to a final name, writing a temporary
 * beside that name and renaming it into place. The links are resolved first because a rename onto
 * a link would replace the link itself. After that, failures travel in errno until ReplaceFile
 * turns them into a phrase.
 */
#include "files/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/whole_file.h"

namespace {

// As many links as the kernel follows in one path before it says ELOOP.
constexpr int kMostLinks = 40;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

}  // namespace

bool ReplaceTarget(const std::string& path, std::string* target, mode_t* mode, std::string* why) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0) {
      // A missing first name is a new file; one reached through a link is refused.
      if (errno == ENOENT && links > 0) {
        *why = "it is a link to \"" + at + "\", which does not exist";
        return false;
      }
      if (errno != ENOENT) {
        *why = std::strerror(errno);
        return false;
      }
      *target = at;  // a new file
      *mode = 0;
      return true;
    }
    if (S_ISLNK(info.st_mode)) {
      // Forty links are followed and the next is refused, which also ends a loop.
      if (links == kMostLinks) {
        *why = std::strerror(ELOOP);
        return false;
      }
      if (!LinkTarget(at, &at)) {
        *why = std::strerror(errno);
        return false;
      }
      continue;
    }
    if (!S_ISREG(info.st_mode)) {
      *why = KindOf(info.st_mode);
      return false;
    }
    // access() lets root write anything; the mode bits say what the owner meant.
    if ((info.st_mode & 0222) == 0 || access(at.c_str(), W_OK) != 0) {
      *why = std::strerror(EACCES);
      return false;
    }
    *target = at;
    *mode = info.st_mode & 07777 & ~(mode_t)(S_ISUID | S_ISGID);
    return true;
  }
}

bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* why) {
  std::string target;
  mode_t mode;
  if (!ReplaceTarget(path, &target, &mode, why)) return false;
  WholeFile file;
  // Mode 0 can only mean a new file here, since an existing one without write bits was refused.
  bool ok = WholeFileBegin(&file, target, 0666);
  // Exactly the old bits, whatever the umask says.
  if (ok && mode != 0 && fchmod(fileno(file.stream), mode) != 0) {
    WholeFileAbandon(&file);
    ok = false;
  }
  if (ok) {
    // Cleared so that a short write that sets no errno is reported as EIO, not as some older
    // error.
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file.stream) != size) {
      if (errno == 0) errno = EIO;
      WholeFileAbandon(&file);
      ok = false;
    }
  }
  // The contents reach the disk before the rename, and the first failure skips the rest, leaving
  // its errno for the message.
  ok = ok && WholeFileClose(&file, true) && WholeFilePlace(&file, target, true);
  if (!ok) *why = std::strerror(errno);
  return ok;
}

bool LinkTarget(const std::string& link, std::string* target) {
  // readlink cuts long text silently, so a completely filled buffer counts as too long.
  std::vector<char> text(PATH_MAX + 1);
  const ssize_t n = readlink(link.c_str(), text.data(), text.size());
  if (n < 0 || (size_t)n >= text.size()) {
    if (n >= 0) errno = ENAMETOOLONG;
    return false;
  }
  const std::string named(text.data(), (size_t)n);
  // Link "a/b" with text "c" gives "a/c"; text "/c" stays as it is.
  const size_t slash = link.rfind('/');
  *target = named[0] != '/' && slash != std::string::npos ? link.substr(0, slash + 1) + named : named;
  return true;
}

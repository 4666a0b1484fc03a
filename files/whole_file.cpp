#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

namespace {

// Tries at a free temporary name before giving up; a clash is already rare.
constexpr int kNameTries = 100;
constexpr size_t kSuffixLength = 6;

// Six letters or digits, different on every call.
std::string RandomSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kSuffixLength];
  if (getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) {
    // A kernel without getrandom: the clock and the process still make a
    // clash unlikely, and O_EXCL makes one harmless.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = (unsigned long long)now.tv_nsec * 2654435761u ^ (unsigned long long)now.tv_sec ^
                              (unsigned long long)getpid() << 20;
    for (unsigned char& b : bytes) b = (unsigned char)(seed >>= 6);
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

void RemoveTemporary(WholeFile* file) {
  const int error = errno;
  if (!file->temporary.empty()) unlink(file->temporary.c_str());
  file->temporary.clear();
  errno = error;
}

}  // namespace

bool WholeFileBegin(WholeFile* file, const std::string& path, mode_t mode) {
  file->stream = nullptr;
  file->temporary.clear();
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return false;
  }
  // "." + name + "." + suffix must still be a name the folder can hold.
  const size_t room = NAME_MAX - 2 - kSuffixLength;
  if (name.size() > room) name.resize(room);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string temporary = folder + "." + name + "." + RandomSuffix();
    // The kernel takes the umask off `mode`, as for any new file.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
      const int error = errno;
      close(fd);
      unlink(temporary.c_str());
      errno = error;
      return false;
    }
    file->temporary = temporary;
    return true;
  }
  errno = EEXIST;
  return false;
}

bool WholeFileClose(WholeFile* file, bool durable) {
  if (!file->stream) {
    errno = EBADF;
    return false;
  }
  int error = 0;
  if (std::fflush(file->stream) != 0)
    error = errno ? errno : EIO;
  else if (std::ferror(file->stream))
    error = EIO;  // an earlier write failed; its errno is gone
  else if (durable && fsync(fileno(file->stream)) != 0)
    error = errno;
  if (std::fclose(file->stream) != 0 && error == 0) error = errno;
  file->stream = nullptr;
  if (error == 0) return true;
  errno = error;
  RemoveTemporary(file);
  return false;
}

bool WholeFilePlace(WholeFile* file, const std::string& path, bool replace) {
  if (file->stream || file->temporary.empty()) {
    errno = EBADF;
    return false;
  }
  const char* from = file->temporary.c_str();
  if (replace) {
    if (rename(from, path.c_str()) != 0) {
      RemoveTemporary(file);
      return false;
    }
    file->temporary.clear();
    return true;
  }
  // Never over an existing name: one step where the file system can, else a
  // second link (which cannot replace either) and then the temporary name
  // removed.
  if (renameat2(AT_FDCWD, from, AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    file->temporary.clear();
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    if (link(from, path.c_str()) == 0) {
      unlink(from);
      file->temporary.clear();
      return true;
    }
    if (errno == EPERM || errno == EOPNOTSUPP) {
      // A file system without links either (FAT, some FUSE): look, then
      // rename; only a file made in between could be lost.
      struct stat info;
      if (lstat(path.c_str(), &info) == 0)
        errno = EEXIST;
      else if (errno == ENOENT && rename(from, path.c_str()) == 0) {
        file->temporary.clear();
        return true;
      }
    }
  }
  if (errno != EEXIST) RemoveTemporary(file);
  return false;
}

void WholeFileAbandon(WholeFile* file) {
  const int error = errno;
  if (file->stream) std::fclose(file->stream);
  file->stream = nullptr;
  RemoveTemporary(file);
  errno = error;
}

#include "image/picture_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <glib.h>
#include <glib/gstdio.h>

#include "image/png_writer.h"

namespace {

// Far more than a user can take in one second; past it something is wrong.
constexpr int kMostNumbers = 1000;

void SayCannot(const char* what, const std::string& where, int error) {
  std::fprintf(stderr, "Mozeria: can't save the picture %s \"%s\": %s\n", what, where.c_str(),
               std::strerror(error));
}

}  // namespace

namespace {

std::string UserFolder(GUserDirectory which) {
  // The user may have moved the folder since the last save.
  g_reload_user_special_dirs_cache();
  const char* folder = g_get_user_special_dir(which);
  if (folder && *folder) return folder;
  return g_get_home_dir();
}

}  // namespace

std::string PictureFolder() { return UserFolder(G_USER_DIRECTORY_PICTURES); }
std::string VideoFolder() { return UserFolder(G_USER_DIRECTORY_VIDEOS); }

std::string PictureFileName(time_t when, int number) { return TimedFileName(when, number, "png"); }

std::string TimedFileName(time_t when, int number, const char* extension) {
  struct tm local;
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  char name[80];
  if (number <= 1)
    std::snprintf(name, sizeof name, "Mozeria %s.%s", stamp, extension);
  else
    std::snprintf(name, sizeof name, "Mozeria %s (%d).%s", stamp, number, extension);
  return name;
}

bool ImageSavePictureIn(const std::string& folder, const Pixel32* pixels, int32_t width,
                        int32_t height, time_t when) {
  if (g_mkdir_with_parents(folder.c_str(), 0777) != 0) {
    SayCannot("in", folder, errno);
    return false;
  }
  for (int number = 1; number <= kMostNumbers; ++number) {
    const std::string path = folder + "/" + PictureFileName(when, number);
    // O_EXCL: a file that appeared since we looked is never overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      SayCannot("as", path, errno);
      return false;
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
      const int error = errno;
      close(fd);
      unlink(path.c_str());
      SayCannot("as", path, error);
      return false;
    }
    bool written = WritePngFile(file, pixels, width, height);
    int error = errno;
    if (std::fclose(file) != 0 && written) written = false, error = errno;
    if (!written) {
      unlink(path.c_str());  // a half-written picture is no picture
      SayCannot("as", path, error);
      return false;
    }
    std::printf("Mozeria: saved the picture as \"%s\"\n", path.c_str());
    std::fflush(stdout);
    return true;
  }
  SayCannot("in", folder, EEXIST);
  return false;
}

bool ImageSavePicture(const Pixel32* pixels, int32_t width, int32_t height) {
  return ImageSavePictureIn(PictureFolder(), pixels, width, height, std::time(nullptr));
}

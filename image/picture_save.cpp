#include "image/picture_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <glib.h>

#include "files/folders.h"
#include "files/whole_file.h"
#include "image/png_writer.h"

namespace {

// Far more than a user takes in one second; past it something is wrong.
constexpr int kMostNumbers = 1000;

void SayCannot(const char* what, const std::string& where, const std::string& why) {
  std::fprintf(stderr, "Mozeria: can't save the picture %s \"%s\": %s\n", what, where.c_str(), why.c_str());
}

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

bool ClaimTimedName(const std::string& folder, time_t when, const char* extension,
                    const std::function<bool(const std::string& name)>& claim, std::string* path) {
  for (int number = 1; number <= kMostNumbers; ++number) {
    *path = folder + "/" + TimedFileName(when, number, extension);
    if (claim(*path)) return true;
    if (errno != EEXIST) return false;
  }
  path->clear();
  errno = EEXIST;
  return false;
}

bool ImageSavePictureIn(const std::string& folder, const Pixel32* pixels, int32_t width,
                        int32_t height, time_t when) {
  std::string why;
  if (!MakeFolders(folder, &why)) {
    SayCannot("in", folder, why);
    return false;
  }
  // Written whole under a hidden name, then given the first free name of
  // the moment: a viewer never shows half a picture, a failure leaves
  // nothing, and a file that appeared since we looked is never replaced.
  // Not flushed to the disk: that could hold up the mosaic for a long time
  // on a busy disk, and the rename alone keeps a reader from a partial file.
  const std::string first = folder + "/" + PictureFileName(when, 1);
  WholeFile file;
  if (!WholeFileBegin(&file, first, 0666)) {
    SayCannot("as", first, std::strerror(errno));
    return false;
  }
  if (!WritePngFile(file.stream, pixels, width, height)) {
    WholeFileAbandon(&file);
    SayCannot("as", first, std::strerror(errno));
    return false;
  }
  if (!WholeFileClose(&file, false)) {
    SayCannot("as", first, std::strerror(errno));
    return false;
  }
  std::string path;
  if (ClaimTimedName(folder, when, "png", [&](const std::string& name) { return WholeFilePlace(&file, name, false); },
                     &path)) {
    std::printf("Mozeria: saved the picture as \"%s\"\n", path.c_str());
    std::fflush(stdout);
    return true;
  }
  const int error = errno;
  if (!path.empty()) {
    SayCannot("as", path, std::strerror(error));
    return false;
  }
  WholeFileAbandon(&file);
  SayCannot("in", folder, std::strerror(error));
  return false;
}

bool ImageSavePicture(const Pixel32* pixels, int32_t width, int32_t height) {
  return ImageSavePictureIn(PictureFolder(), pixels, width, height, std::time(nullptr));
}

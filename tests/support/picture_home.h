// A private home folder for tests that save pictures, so that nothing lands
// in the real user's folders: HOME and XDG_CONFIG_HOME point into a fresh
// temporary folder, set once per process before GLib first reads them (it
// keeps what it read). Which pictures folder the user has is then said
// through that home's user-dirs.dirs, which the saver reads anew each time.
#pragma once

#include <dirent.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mozeria.h"

inline const std::string& PrivateHome() {
  static const std::string home = [] {
    char pattern[] = "/tmp/mozeria-home-XXXXXX";
    std::string made = mkdtemp(pattern) ? pattern : "/nonexistent";
    setenv("HOME", made.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made + "/.config").c_str(), 1);
    mkdir((made + "/.config").c_str(), 0700);
    static std::string removed;
    removed = made;
    std::atexit([] { std::system(("rm -rf '" + removed + "'").c_str()); });
    return made;
  }();
  return home;
}

// `line` as the user's XDG_PICTURES_DIR setting (for example
// "XDG_PICTURES_DIR=\"$HOME/Bilder\""); empty: no user-dirs.dirs at all.
inline void SetPicturesSetting(const std::string& line) {
  const std::string file = PrivateHome() + "/.config/user-dirs.dirs";
  if (line.empty()) {
    unlink(file.c_str());
    return;
  }
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "# written by a test\n%s\n", line.c_str());
  std::fclose(f);
}

// A PNG file's pixels as Pixel32 words with fourth byte 0 (empty when it
// cannot be read), and its size.
inline std::vector<Pixel32> ReadPng(const std::string& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<Pixel32> pixels;
  *width = *height = 0;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return pixels;
  *width = (int)image.width;
  *height = (int)image.height;
  pixels.resize((size_t)*width * *height);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (uint32_t)rgb[i * 3] << 16 | (uint32_t)rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  return pixels;
}

// The names in a folder that start with "Mozeria ", sorted.
inline std::vector<std::string> SavedPictures(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir))
      if (std::string(e->d_name).rfind("Mozeria ", 0) == 0) names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// make_app_icon: draws the program's icon, a mosaic of 4 x 4 of our own icons
// as pixel art, and writes it in every form the program and the desktop take:
//   FOLDER/mozeria.svg            the scalable icon
//   FOLDER/mozeria-SIZE.png       16, 32, 48, 64, 128 and 256 pixels
// (the files committed in app/desktop/icons), or, for the build, the 64-pixel
// icon as a header the binary embeds for its windows:
//
//   make_app_icon [FOLDER]        default app/desktop/icons, from the top folder
//   make_app_icon --header FILE
#include <cstdio>
#include <string>

#include "app_icon_design.h"
#include "icon_formats.h"

namespace {

const int kPngSizes[] = {16, 32, 48, 64, 128, 256};

bool WriteText(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool header = argc == 3 && std::string(argv[1]) == "--header";
  if (!header && (argc > 2 || (argc == 2 && argv[1][0] == '-'))) {
    std::fprintf(stderr, "usage: make_app_icon [FOLDER]\n       make_app_icon --header FILE\n");
    return 2;
  }
  const std::vector<uint32_t> icon = DrawAppIcon();
  if (header) {
    if (WriteText(argv[2], HeaderOfIcon(icon, kAppIconSize))) return 0;
    std::fprintf(stderr, "can't write \"%s\"\n", argv[2]);
    return 1;
  }
  const std::string folder = argc == 2 ? argv[1] : "app/desktop/icons";

  std::string failed;
  if (!WriteText(folder + "/mozeria.svg", SvgOfIcon(icon, kAppIconSize))) failed = "mozeria.svg";
  for (int size : kPngSizes) {
    const std::string name = "mozeria-" + std::to_string(size) + ".png";
    if (!WritePng((folder + "/" + name).c_str(), ResampleIcon(icon, kAppIconSize, size), size)) failed = name;
  }
  if (!failed.empty()) {
    std::fprintf(stderr, "can't write \"%s/%s\"\n", folder.c_str(), failed.c_str());
    return 1;
  }
  std::printf("wrote the icon into %s\n", folder.c_str());
  return 0;
}

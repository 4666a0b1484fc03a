// make_app_icon: draws the program's icon, a mosaic of 4 x 4 of our own icons
// as pixel art, and writes it in every form the program and the desktop take:
//   FOLDER/mozeria.svg            the scalable icon
//   FOLDER/mozeria-SIZE.png       16, 32, 48, 64, 128 and 256 pixels
//   FOLDER/program_icon.h         the 64-pixel icon for the binary (window icon)
//
//   make_app_icon [FOLDER]        default app/desktop/icons, from the top folder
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
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: make_app_icon [FOLDER]\n");
    return 2;
  }
  const std::string folder = argc == 2 ? argv[1] : "app/desktop/icons";
  const std::vector<uint32_t> icon = DrawAppIcon();

  std::string failed;
  if (!WriteText(folder + "/mozeria.svg", SvgOfIcon(icon, kAppIconSize))) failed = "mozeria.svg";
  for (int size : kPngSizes) {
    const std::string name = "mozeria-" + std::to_string(size) + ".png";
    if (!WritePng((folder + "/" + name).c_str(), ResampleIcon(icon, kAppIconSize, size), size)) failed = name;
  }
  if (!WriteText(folder + "/program_icon.h", HeaderOfIcon(icon, kAppIconSize))) failed = "program_icon.h";
  if (!failed.empty()) {
    std::fprintf(stderr, "can't write \"%s/%s\"\n", folder.c_str(), failed.c_str());
    return 1;
  }
  std::printf("wrote the icon into %s\n", folder.c_str());
  return 0;
}

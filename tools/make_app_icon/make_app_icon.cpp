// make_app_icon: draws the program's icon, a mosaic of 4 x 4 of our own icons
// as pixel art, and writes it in every form the desktop takes
// (the files committed in app/desktop/icons), or, for the build, the 64-pixel
// icon as a header the binary embeds for its windows:
//   FOLDER/mozeria.svg            the scalable icon
//   FOLDER/mozeria-SIZE.png       16, 32, 48, 64, 128 and 256 pixels
//
//   make_app_icon [FOLDER]        default app/desktop/icons, from the top folder
//   make_app_icon --header FILE
#include <signal.h>

#include <cstdio>
#include <string>

#include "app_icon_design.h"
#include "files/replace_file.h"
#include "icon_formats.h"

namespace {

const int kPngSizes[] = {16, 32, 48, 64, 128, 256};

// Each file is written whole in place of the old one (files/replace_file.h):
// a failure leaves the old file as it was.
bool Write(const std::string& path, const std::string& bytes) {
  std::string why;
  if (!bytes.empty() && ReplaceFile(path, bytes.data(), bytes.size(), &why)) return true;
  std::fprintf(stderr, "make_app_icon: can't write \"%s\": %s\n", path.c_str(),
               bytes.empty() ? "out of memory" : why.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes the write fail (EFBIG), said in one line, instead
  // of ending the tool.
  signal(SIGXFSZ, SIG_IGN);
  const bool header = argc == 3 && std::string(argv[1]) == "--header";
  if (!header && (argc > 2 || (argc == 2 && argv[1][0] == '-'))) {
    std::fprintf(stderr, "usage: make_app_icon [FOLDER]\n       make_app_icon --header FILE\n");
    return 2;
  }
  const std::vector<uint32_t> icon = DrawAppIcon();
  if (header) return Write(argv[2], HeaderOfIcon(icon, kAppIconSize)) ? 0 : 1;
  const std::string folder = argc == 2 ? argv[1] : "app/desktop/icons";

  // The first file that cannot be written ends the run: the next would fail
  // the same way, each with a line of its own.
  bool ok = Write(folder + "/mozeria.svg", SvgOfIcon(icon, kAppIconSize));
  for (int size : kPngSizes) {
    if (!ok) break;
    const std::vector<uint8_t> png = PngOfIcon(ResampleIcon(icon, kAppIconSize, size), size);
    ok = Write(folder + "/mozeria-" + std::to_string(size) + ".png", std::string(png.begin(), png.end()));
  }
  if (!ok) return 1;
  std::printf("wrote the icon into %s\n", folder.c_str());
  return 0;
}

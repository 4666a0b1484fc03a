// The command line: -h/--help and --version are answered, everything else is
// ignored. The usage text is also the man page (help2man reads it at build
// time, adding the sections of app/desktop/mozeria.h2m.in), so it holds
// every fact a user needs and nothing else. The window's menu in it, and
// the keys of its entries, are the display's own table.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "display/display_menu.h"

namespace {

const char kUsageStart[] =
    "Usage: mozeria [-h | --help | --version]\n"
    MOZERIA_SUMMARY ".\n"
    "\n"
    "Every 8 x 8 block of the mirrored 320 x 240 camera picture becomes the 16 x 16\n"
    "icon, out of the 320 on the icon sheet, whose average colour is nearest. The\n"
    "mosaic fills a 640 x 480 window and stretches to whatever size the window has.\n"
    "\n"
    "Mozeria reads its icon sheet, favicons.jpg, from the first folder that has\n"
    "one: the current folder, then ~/.local/share/mozeria (XDG_DATA_HOME), then\n"
    "the mozeria folder of each of XDG_DATA_DIRS (the installed sheet among them).\n"
    "When the machine has cameras, a dialog first lists every mode of every camera\n"
    "and a test pattern; Cancel runs Mozeria on a black picture. Without a camera\n"
    "it shows the test pattern.\n"
    "\n"
    "Keys:\n"
    "  Escape              quit, even while another window has the keyboard focus\n"
    "  Menu, Shift+F10     open the window's menu (a right click opens it too)\n";

// Then one line per key of the menu table, then this, then one line per
// entry of the menu table, then kUsageEnd.
const char kUsageMenu[] =
    "  a double click      Full screen, or back\n"
    "The keys of the menu's entries act while Mozeria's window has the focus.\n"
    "\n"
    "The window's menu:\n"
    "  Close               quit\n";

const char kUsageEnd[] =
    "\n"
    "Pictures:\n"
    "  \"Save picture\" writes the 640 x 480 mosaic, whatever size the window has,\n"
    "  as a PNG file into your pictures folder: XDG_PICTURES_DIR in\n"
    "  ~/.config/user-dirs.dirs as your desktop sets it, or your home folder when\n"
    "  there is none; the folder is made if missing. The file is named after the\n"
    "  moment, for example \"Mozeria 2026-12-24 10-00-00.png\", with \" (2)\" and so\n"
    "  on added for more in the same second: no file is ever overwritten. One line\n"
    "  on standard output names the file; when it cannot be written, one line on\n"
    "  standard error says why and Mozeria goes on.\n"
    "\n"
    "Exit status:\n"
    "  0                   Escape was pressed or the window was closed\n"
    "  1                   favicons.jpg is missing, broken or too small, or no\n"
    "                      display can be opened (one line on standard error says\n"
    "                      which; started from the menu, a dialog shows it too)\n"
    "  130, 129, 143       ended by SIGINT (Ctrl+C), SIGHUP or SIGTERM, each of which\n"
    "                      closes Mozeria as its window's Close does first\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this help and exit\n"
    "  --version           show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "Files:\n"
    "  favicons.jpg        the icon sheet, in the current folder or in\n"
    "                      ~/.local/share/mozeria (your own: mozeria-make-sheet\n"
    "                      writes it there): a colour JPEG 1024 pixels wide and\n"
    "                      at least 80 high, holding 5 rows of 64 icons of 16 x 16\n"
    "  ~/.config/user-dirs.dirs\n"
    "                      names your pictures folder (XDG_PICTURES_DIR)\n";

const char kVersion[] =
    "mozeria " MOZERIA_VERSION "\n"
    "Copyright (c) 2026 The Mozeria developers.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

void PrintUsage() {
  std::fputs(kUsageStart, stdout);
  for (int i = 0; i < kDisplayMenuCount; ++i)
    if (kDisplayMenu[i].shortcut) std::printf("  %-20s%s\n", kDisplayMenu[i].shortcut, kDisplayMenu[i].text);
  std::fputs(kUsageMenu, stdout);
  // Separators part the menu, not the list.
  for (int i = 0; i < kDisplayMenuCount; ++i)
    if (kDisplayMenu[i].text) std::printf("  %-20s%s\n", kDisplayMenu[i].text, kDisplayMenu[i].help);
  std::fputs(kUsageEnd, stdout);
}

}  // namespace

bool AppAnswerCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;  // what follows is no option
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kVersion, stdout);
    } else {
      continue;
    }
    std::fflush(stdout);
    return true;
  }
  return false;
}

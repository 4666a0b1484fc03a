// The command line: --help and --version are answered, everything else is
// ignored. The usage text is also the man page (help2man reads it at build
// time), so it holds every fact a user needs and nothing else.
#include <cstdio>
#include <cstring>

#include "app/app.h"

namespace {

const char kUsage[] =
    "Usage: mozeria [--help | --version]\n"
    MOZERIA_SUMMARY ".\n"
    "\n"
    "Every 8 x 8 block of the mirrored 320 x 240 camera picture becomes the 16 x 16\n"
    "icon, out of the 320 on the icon sheet, whose average colour is nearest. The\n"
    "mosaic fills a 640 x 480 window and stretches to whatever size the window has.\n"
    "\n"
    "Mozeria reads its icon sheet, favicons.jpg, from the current folder; the\n"
    "desktop's menu entry starts it in the folder the sheet is installed in.\n"
    "When the machine has cameras, a dialog first lists every mode of every camera\n"
    "and a test pattern; Cancel runs Mozeria on a black picture. Without a camera\n"
    "it shows the test pattern.\n"
    "\n"
    "Keys:\n"
    "  Escape              quit, even while another window has the keyboard focus\n"
    "  Menu, Shift+F10     open the window's menu (a right click opens it too)\n"
    "\n"
    "The window's menu:\n"
    "  Close               quit\n"
    "  Zoom 1 x 1          bring the window back to its opening size, centred\n"
    "  Zoom 2 x 2          twice the opening size, centred\n"
    "  Zoom 4 x 4          four times the opening size, centred\n"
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
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "Files:\n"
    "  favicons.jpg        the icon sheet, read from the current folder: a colour\n"
    "                      JPEG 1024 pixels wide and at least 80 high, holding 5\n"
    "                      rows of 64 icons of 16 x 16\n";

const char kVersion[] =
    "mozeria " MOZERIA_VERSION "\n"
    "Copyright (c) 2026 The Mozeria developers.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

}  // namespace

bool AppAnswerCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;  // what follows is no option
    const char* answer = std::strcmp(argv[i], "--help") == 0      ? kUsage
                         : std::strcmp(argv[i], "--version") == 0 ? kVersion
                                                                  : nullptr;
    if (answer) {
      std::fputs(answer, stdout);
      std::fflush(stdout);
      return true;
    }
  }
  return false;
}

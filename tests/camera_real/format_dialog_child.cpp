// Shows the format dialog with three fixed lines and prints the index the
// user chose (-1 for cancel). For format_dialog_test.sh.
#include <cstdio>
#include <cstdlib>

#include "real/real_internal.h"

int main(int argc, char** argv) {
  std::vector<std::string> lines = {
      "Front \u2014 YUY2 320 \u00D7 240 @ 30 fps",
      "Front \u2014 MJPG 640 \u00D7 480 @ 30 fps",
      "Test pattern \u2014 320 \u00D7 240 @ 30 fps",
  };
  int chosen = device::FormatDialogRun(lines, argc > 1 ? std::atoi(argv[1]) : 0);
  std::printf("%d\n", chosen);
  return 0;
}

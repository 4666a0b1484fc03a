// Mozeria behind the camera's format dialog, as on a machine with a camera:
// the dialog (three fixed lines, the first preselected) runs first, then the
// program's own start-up and main loop. The dialog's answer goes to standard
// error as "dialog: N". Without a camera the program itself shows no dialog,
// so the GTK dialog, the keyboard watch and the window are those a user meets.
#include <cstdio>

#include "app/app.h"
#include "real/real_internal.h"

int main() {
  const std::vector<std::string> lines = {
      "Front \u2014 YUY2 320 \u00D7 240 @ 30 fps",
      "Front \u2014 MJPG 640 \u00D7 480 @ 30 fps",
      "Test pattern \u2014 320 \u00D7 240 @ 30 fps",
  };
  std::fprintf(stderr, "dialog: %d\n", device::FormatDialogRun(lines, 0));
  AppMain();
}

// Mozeria answers -h/--help and --version, ignores every other argument and
// takes no configuration.
#include "app/app.h"
#include "platform/launcher.h"
#include "program_icon.h"  // made by the build (tools/make_app_icon)

int main(int argc, char** argv) {
  if (AppAnswerCommandLine(argc, argv)) return 0;
  // Every window of ours, the error dialog's too, carries the program's
  // class (its application id, which the desktop entry names) and icon.
  SetProgramClassAndIcon(MOZERIA_APP_ID, kProgramIcon, kProgramIconSize);
  // Started from the menu, the line that ends the program is also shown in a
  // dialog: nobody reads standard error there.
  WatchFatalErrors("Mozeria");
  AppMain();
}

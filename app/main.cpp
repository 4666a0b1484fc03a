// Mozeria answers --help and --version, ignores every other argument and
// takes no configuration.
#include "app/app.h"
#include "platform/launcher.h"

int main(int argc, char** argv) {
  if (AppAnswerCommandLine(argc, argv)) return 0;
  // Started from the menu, the line that ends the program is also shown in a
  // dialog: nobody reads standard error there.
  WatchFatalErrors("Mozeria");
  AppMain();
}

// Mozeria answers --help and --version, ignores every other argument and
// takes no configuration.
#include "app/app.h"

int main(int argc, char** argv) {
  if (AppAnswerCommandLine(argc, argv)) return 0;
  AppMain();
}

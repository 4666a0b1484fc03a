// Opens the display through the real platform with a test card, so that it
// can be looked at (for instance under a virtual X server with a screenshot).
//   show_display [--seconds S] [--fullscreen] [--zoom F]
// Runs until the window is closed, or for S seconds.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/display_state.h"
#include "test_card.h"

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int Usage() {
  std::fprintf(stderr, "usage: show_display [--seconds S] [--fullscreen] [--zoom F]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  int windowed = 1, zoom = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--fullscreen")) {
      windowed = 0;
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (*end || seconds < 0) return Usage();
    } else if (!std::strcmp(argv[i], "--zoom") && i + 1 < argc) {
      char* end = nullptr;
      zoom = (int)std::strtol(argv[++i], &end, 10);
      if (*end || zoom < 0 || zoom > 7) return Usage();
    } else {
      return Usage();
    }
  }

  std::vector<Pixel32> picture((size_t)kScreenWidth * kScreenHeight);
  FillTestCard(picture.data(), kScreenWidth, kScreenHeight);
  if (!DisplayOpen("Mozeria", kScreenWidth, kScreenHeight, windowed)) {
    std::fprintf(stderr, "show_display: the display did not open (is there an X display?)\n");
    DisplayClose();
    return 1;
  }
  const DisplayState& s = DisplayStateView();
  if (zoom && windowed) DisplayWindowProc(s.window, WM_SYSCOMMAND, kDisplayZoomCommand | (WPARAM)zoom, 0);

  quitFlag = 0;
  const double start = Now();
  while (!quitFlag && (seconds <= 0 || Now() - start < seconds)) {
    DisplayUpdate(picture.data());
    Sleep(10);  // a test card needs no more than a hundred frames a second
  }
  DisplayClose();
  return 0;
}

// The window's title showing what is on beside it ("Mozeria (recording
// 1:05)"); the menu's entries with a state are brought up to date as the
// menu opens (WM_INITMENU).
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "display/display_internal.h"

namespace {

// The title last given to the window; empty: its opening title.
char shownTitle[128] = "";

}  // namespace

void DisplayForgetShownTitle() { shownTitle[0] = '\0'; }

void DisplayShowState(const char* state) {
  const DisplayState& s = displayState;
  if (!s.window || !s.systemMenu) return;
  const char* opening = s.windowClass.lpszClassName ? s.windowClass.lpszClassName : "";
  if (!shownTitle[0]) std::snprintf(shownTitle, sizeof shownTitle, "%s", opening);
  char title[sizeof shownTitle];
  if (state && state[0])
    std::snprintf(title, sizeof title, "%s (%s)", opening, state);
  else
    std::snprintf(title, sizeof title, "%s", opening);
  if (std::strcmp(title, shownTitle) != 0 && SetWindowTextA(s.window, title))
    std::snprintf(shownTitle, sizeof shownTitle, "%s", title);
}

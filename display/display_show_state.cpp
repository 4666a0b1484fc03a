// The window showing what is on beside it: the menu's entries with a state,
// and the title ("Mozeria (recording 1:05)").
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "display/display_internal.h"
#include "display/display_menu.h"

namespace {

// The title last given to the window; empty: its opening title.
char shownTitle[128] = "";

}  // namespace

void DisplayForgetShownTitle() { shownTitle[0] = '\0'; }

void DisplayShowState(const char* state) {
  const DisplayState& s = displayState;
  if (!s.window || !s.systemMenu) return;
  DisplayMenuRefresh(s.systemMenu);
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

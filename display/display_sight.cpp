// Whether any of the window's picture can be seen, as the clipper that
// follows the window tells it, and the pass of a program that needs no
// picture while none can.
#include "display/display.h"
#include "display/display_internal.h"

bool DisplayPictureSeen() {
  const DisplayState& s = displayState;
  if (!s.windowed) return s.appActive != 0;
  // Without a clipper (an open that failed) nothing is drawn anyway.
  if (!s.clipper) return s.window != nullptr;
  DWORD size = 0;
  // A platform that cannot tell is taken as showing the window.
  if (FAILED(s.clipper->GetClipList(nullptr, nullptr, &size))) return true;
  return size > sizeof(RGNDATAHEADER);  // at least one rectangle
}

void DisplayRest() {
  DisplayPumpMessages();
  if (!DisplayPictureSeen()) MsgWaitForMultipleObjects(0, nullptr, FALSE, kDisplayRestMs, QS_ALLINPUT);
}

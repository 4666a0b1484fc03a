// The window menu's entries for the outputs beside the window, after "Save
// picture": "Share as camera", checked while shared, and "Start recording",
// which reads "Stop recording" while recording; and what the title says of
// them. The program says what the entries do (DisplaySetOutputs); the
// entries, their commands and what the menu and the title show live here
// alone, so that they move into a table of entries as they are.
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "display/display_internal.h"

namespace {

const char kShareText[] = "Share as camera";
const char kStartText[] = "Start recording";
const char kStopText[] = "Stop recording";

const DisplayOutputs* outputs = nullptr;
// What the menu and the title show now, to change them only when the
// outputs change.
bool shownSharing = false;
bool shownRecording = false;
char shownTitle[64] = "";

}  // namespace

void DisplaySetOutputs(const DisplayOutputs* given) { outputs = given; }

void DisplayAppendOutputEntries(HMENU menu) {
  shownSharing = shownRecording = false;
  shownTitle[0] = '\0';
  if (!outputs) return;
  AppendMenuA(menu, MF_STRING, kShareCommand, kShareText);
  AppendMenuA(menu, MF_STRING, kRecordCommand, kStartText);
}

bool DisplayOutputCommand(WPARAM command) {
  if (!outputs || (command != kShareCommand && command != kRecordCommand)) return false;
  if (command == kShareCommand)
    outputs->toggleSharing();
  else
    outputs->toggleRecording();
  DisplayShowOutputs();
  return true;
}

void DisplayShowOutputs() {
  const DisplayState& s = displayState;
  if (!outputs || !s.window || !s.systemMenu) return;
  const bool sharing = outputs->sharing();
  if (sharing != shownSharing) {
    CheckMenuItem(s.systemMenu, kShareCommand, MF_BYCOMMAND | (sharing ? MF_CHECKED : MF_UNCHECKED));
    shownSharing = sharing;
  }
  const int seconds = outputs->recordingSeconds();
  const bool recording = seconds >= 0;
  if (recording != shownRecording) {
    ModifyMenuA(s.systemMenu, kRecordCommand, MF_BYCOMMAND | MF_STRING, kRecordCommand,
                recording ? kStopText : kStartText);
    shownRecording = recording;
  }
  const char* base = s.windowClass.lpszClassName ? s.windowClass.lpszClassName : "";
  char length[32] = "";
  if (recording) std::snprintf(length, sizeof length, "recording %d:%02d", seconds / 60, seconds % 60);
  char title[sizeof shownTitle];
  if (sharing && recording)
    std::snprintf(title, sizeof title, "%s (sharing as camera, %s)", base, length);
  else if (sharing || recording)
    std::snprintf(title, sizeof title, "%s (%s)", base, sharing ? "sharing as camera" : length);
  else
    std::snprintf(title, sizeof title, "%s", base);
  // Until something is on, the window keeps its opening title untouched.
  if (!shownTitle[0] && std::strcmp(title, base) == 0) return;
  if (std::strcmp(title, shownTitle) != 0) {
    SetWindowTextA(s.window, title);
    std::snprintf(shownTitle, sizeof shownTitle, "%s", title);
  }
}

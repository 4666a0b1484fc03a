// The window's menu: its rows, and what each command does.
#include "display/display_menu.h"

#include <cstdio>

#include "display/display.h"
#include "display/display_internal.h"
#include "image/picture_save.h"

namespace {

// The factor (the command's low three bits) multiplies the outer size
// recorded at open, frame included.
void Zoom(HWND window, WPARAM command) {
  const DisplayState& s = displayState;
  const int32_t factor = (int32_t)(command & 7);
  const int32_t width = s.outerWidth * factor;
  const int32_t height = s.outerHeight * factor;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) >> 1;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) >> 1;
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

// The picture as the program made it (not the stretched window), written
// between two passes; a failure is said and the program goes on.
void SavePicture(HWND, WPARAM) {
  const DisplayState& s = displayState;
  if (!displayPicture) {
    std::fprintf(stderr, "Mozeria: there is no picture to save yet\n");
    return;
  }
  ImageSavePicture(displayPicture, s.imageWidth, s.imageHeight);
}

// The outputs beside the window, as the program gave them; without them
// their entries do nothing and show off.
const DisplayOutputs* outputs = nullptr;

bool Sharing() { return outputs && outputs->sharing(); }
bool Recording() { return outputs && outputs->recording(); }

void ToggleSharing(HWND, WPARAM) {
  if (outputs) outputs->toggleSharing();
}

void ToggleRecording(HWND, WPARAM) {
  if (outputs) outputs->toggleRecording();
}

// Outside the zoom commands (0x400 to 0x40F) and the platform's own (0xF000
// and up), each in its own sixteen.
constexpr UINT kSavePictureCommand = 0x420;
constexpr UINT kShareCommand = 0x430;
constexpr UINT kRecordCommand = 0x440;

constexpr UINT kCommandBits = 0xFFFFFFF0u;  // what tells one command from another

}  // namespace

const DisplayMenuEntry kDisplayMenu[] = {
    {kDisplayZoomCommand | 1, "Zoom 1 x 1", "bring the window back to its opening size, centred", Zoom},
    {kDisplayZoomCommand | 2, "Zoom 2 x 2", "twice the opening size, centred", Zoom},
    {kDisplayZoomCommand | 4, "Zoom 4 x 4", "four times the opening size, centred", Zoom},
    {0, nullptr, nullptr, nullptr},
    {kSavePictureCommand, "Save picture", "save the picture as a PNG file (see Pictures)",
     SavePicture},
    {kShareCommand, "Share as camera", "share the mosaic as a camera (see Sharing)",
     ToggleSharing, nullptr, Sharing, nullptr, true},
    {kRecordCommand, "Start recording", "record the mosaic as a video (see Recordings)",
     ToggleRecording, nullptr, Recording, "Stop recording"},
};
const int kDisplayMenuCount = (int)(sizeof kDisplayMenu / sizeof kDisplayMenu[0]);

namespace {

// Whether each row was on when the menu last showed it, so that only a row
// whose state changed is told again.
bool shownOn[sizeof kDisplayMenu / sizeof kDisplayMenu[0]];

}  // namespace

UINT DisplayMenuItem(const DisplayMenuEntry& entry, char* text, size_t size) {
  if (size) text[0] = '\0';
  if (!entry.text) return MF_SEPARATOR;
  const bool on = entry.isOn && entry.isOn();
  const char* words = on && entry.textWhileOn ? entry.textWhileOn : entry.text;
  if (entry.shortcut)
    std::snprintf(text, size, "%s\t%s", words, entry.shortcut);
  else
    std::snprintf(text, size, "%s", words);
  return on && entry.checkedWhileOn ? MF_STRING | MF_CHECKED : MF_STRING;
}

void DisplaySetOutputs(const DisplayOutputs* given) { outputs = given; }

void DisplayMenuAppend(HMENU menu) {
  for (int i = 0; i < kDisplayMenuCount; ++i) {
    const DisplayMenuEntry& entry = kDisplayMenu[i];
    char text[64];
    const UINT flags = DisplayMenuItem(entry, text, sizeof text);
    AppendMenuA(menu, flags, entry.command, flags & MF_SEPARATOR ? nullptr : text);
    shownOn[i] = entry.isOn && entry.isOn();
  }
}

void DisplayMenuRefresh(HMENU menu) {
  for (int i = 0; i < kDisplayMenuCount; ++i) {
    const DisplayMenuEntry& entry = kDisplayMenu[i];
    if (!entry.isOn || !entry.text) continue;
    const bool on = entry.isOn();
    if (on == shownOn[i]) continue;
    char text[64];
    const UINT flags = DisplayMenuItem(entry, text, sizeof text);
    // Told again at the next refresh when the platform refused it.
    if (ModifyMenuA(menu, entry.command, MF_BYCOMMAND | flags, entry.command, text)) shownOn[i] = on;
  }
}

bool DisplayMenuRun(HWND window, WPARAM command) {
  for (const DisplayMenuEntry& entry : kDisplayMenu)
    if (entry.run && (entry.command & kCommandBits) == (command & kCommandBits)) {
      entry.run(window, command);
      // At once: the menu may open again before the next pass.
      if (entry.isOn) DisplayMenuRefresh(displayState.systemMenu);
      return true;
    }
  return false;
}

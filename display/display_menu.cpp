// The window's menu: its rows, what each command does, the entries' state
// and their keys.
#include "display/display_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "display/display_internal.h"
#include "image/picture_save.h"

namespace {

// The picture as the program made it (not the stretched window), written
// between two passes; a failure is said and the program goes on.
void SavePicture(HWND, WPARAM) {
  const DisplayState& s = displayState;
  // DisplayUpdate stores the pointer before it pumps messages, so a save chosen during an update
  // writes the picture that update was given.
  if (!displayPicture) {
    std::fprintf(stderr, "Mozeria: there is no picture to save yet\n");
    return;
  }
  ImageSavePicture(displayPicture, s.imageWidth, s.imageHeight);
}

// Outside the zoom commands (0x400 to 0x40F) and the platform's own (0xF000
// and up).
constexpr UINT kSavePictureCommand = 0x420;
// The low four bits stay clear and the rest differs from 0x400 and 0x420, so the masked comparison
// in DisplayMenuRun keeps these commands apart.
constexpr UINT kFullScreenCommand = 0x450;

constexpr UINT kCommandBits = 0xFFFFFFF0u;  // what tells one command from another

// The held keys a shortcut's text names, in the order they are written.
const struct {
  const char* text;
  unsigned held;
} kHeldNames[] = {{"Ctrl+", kDisplayControl}, {"Shift+", kDisplayShift}, {"Alt+", kDisplayAlt}};

// GetKeyState sets the sign bit while a key is down; the low bit is only its toggle state, hence
// the test for a negative value.
unsigned HeldNow() {
  return (GetKeyState(VK_SHIFT) < 0 ? kDisplayShift : 0u) | (GetKeyState(VK_CONTROL) < 0 ? kDisplayControl : 0u) |
         (GetKeyState(VK_MENU) < 0 ? kDisplayAlt : 0u);
}

}  // namespace

// The three zoom rows agree above the low four bits, so they must share one function:
// DisplayMenuRun stops at the first of them whichever factor was chosen.
const DisplayMenuEntry kDisplayMenu[] = {
    {kDisplayZoomCommand | 1, "Zoom 1 x 1", "bring the window back to its opening size, centred", DisplayZoom},
    {kDisplayZoomCommand | 2, "Zoom 2 x 2", "twice the opening size, centred", DisplayZoom},
    {kDisplayZoomCommand | 4, "Zoom 4 x 4", "four times the opening size, centred", DisplayZoom},
    {kFullScreenCommand, "Full screen", "the whole screen, black beside the picture; or back",
     DisplayFullScreenToggle, "F11", DisplayIsFullScreen, nullptr, true},
    {0, nullptr, nullptr, nullptr},
    {kSavePictureCommand, "Save picture", "save the picture as a PNG file (see Pictures)", SavePicture,
     "Ctrl+S"},
};
const int kDisplayMenuCount = (int)(sizeof kDisplayMenu / sizeof kDisplayMenu[0]);

UINT DisplayMenuItem(const DisplayMenuEntry& entry, char* text, size_t size) {
  if (size) text[0] = '\0';
  if (!entry.text) return MF_SEPARATOR;
  // The state is read once, so the text and the check mark cannot disagree.
  const bool on = entry.isOn && entry.isOn();
  const char* words = on && entry.textWhileOn ? entry.textWhileOn : entry.text;
  if (entry.shortcut)
    std::snprintf(text, size, "%s\t%s", words, entry.shortcut);
  else
    std::snprintf(text, size, "%s", words);
  return on && entry.checkedWhileOn ? MF_STRING | MF_CHECKED : MF_STRING;
}

// The command is passed on whole, since the low bits carry the zoom factor: 0x402 matches the
// "Zoom 1 x 1" row, yet DisplayZoom still receives 0x402.
bool DisplayMenuRun(HWND window, WPARAM command) {
  for (const DisplayMenuEntry& entry : kDisplayMenu)
    if (entry.run && (entry.command & kCommandBits) == (command & kCommandBits)) {
      entry.run(window, command);
      return true;
    }
  return false;
}

void DisplayMenuRefresh(HMENU menu) {
  for (const DisplayMenuEntry& entry : kDisplayMenu) {
    if (!entry.isOn) continue;
    char text[64];
    const UINT flags = DisplayMenuItem(entry, text, sizeof text);
    // ModifyMenuA replaces the entry's flags along with its text, so leaving out MF_CHECKED clears
    // an earlier check mark.
    ModifyMenuA(menu, entry.command, MF_BYCOMMAND | flags, entry.command, text);
  }
}

bool DisplayShortcutKey(const char* shortcut, int* virtualKey, unsigned* held) {
  if (!shortcut) return false;
  *held = 0;
  // One pass in table order: "Ctrl+Shift+C" gives held 2 | 1 = 3 and leaves "C", while
  // "Shift+Ctrl+C" leaves "Ctrl+C" and is refused below.
  for (const auto& name : kHeldNames)
    if (std::strncmp(shortcut, name.text, std::strlen(name.text)) == 0) {
      *held |= name.held;
      shortcut += std::strlen(name.text);
    }
  const size_t length = std::strlen(shortcut);
  const char c = shortcut[0];
  // Win32's virtual keys for letters and digits equal their capital ASCII codes; a small letter is
  // refused.
  if (length == 1 && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
    *virtualKey = c;
    return true;
  }
  const bool digits = length >= 2 && length <= 3 && shortcut[1] >= '1' && shortcut[1] <= '9' &&
                      (length == 2 || (shortcut[2] >= '0' && shortcut[2] <= '9'));
  const int number = digits ? std::atoi(shortcut + 1) : 0;
  // "F11" gives VK_F1 + 10; "F13" fails on the range, and "F05" has already become 0 because its
  // first digit is zero.
  if (c != 'F' || number < 1 || number > 12) return false;
  *virtualKey = VK_F1 + number - 1;
  return true;
}

bool DisplayMenuShortcut(HWND window, int virtualKey) {
  const unsigned held = HeldNow();
  for (const DisplayMenuEntry& entry : kDisplayMenu) {
    int key = 0;
    unsigned keyHeld = 0;
    // Held keys are compared for equality, so Ctrl+Shift+S does not run the "Ctrl+S" entry.
    if (entry.run && DisplayShortcutKey(entry.shortcut, &key, &keyHeld) && key == virtualKey && keyHeld == held) {
      entry.run(window, entry.command);
      return true;
    }
  }
  return false;
}

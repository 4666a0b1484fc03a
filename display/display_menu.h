// The window's menu as one table: the display appends its entries to the
// system menu, keeps their state shown, runs the command chosen or the one
// whose key was pressed, and the usage text (and the man page help2man makes
// of it) lists them and their keys, all from these rows.
#pragma once

#include <cstddef>

#include "platform/win32.h"

struct DisplayMenuEntry {
  // The WM_SYSCOMMAND wParam; 0 for a separator. Win32 keeps the low four
  // bits of a system command for itself, and the zoom commands carry their
  // factor there: a command belongs to the first row whose id agrees with
  // it above those bits, so rows of different commands differ above them.
  UINT command;
  const char* text;  // as the menu shows it; null for a separator
  const char* help;  // what choosing it does, one phrase for the usage text
  void (*run)(HWND window, WPARAM command);

  // The key that runs the entry while the window has the keyboard focus:
  // "Ctrl+", "Shift+", "Alt+" (in that order, any of them) before a letter,
  // a digit or F1 to F12, e.g. "Ctrl+Shift+C"; shown the Win32 way, after a
  // tab: "Save picture\tCtrl+S". Held keys must be exactly those named.
  const char* shortcut = nullptr;
  bool (*isOn)() = nullptr;           // an entry with a state: whether it is on now
  const char* textWhileOn = nullptr;  // the text while on ("Stop recording"); null: the same text
  bool checkedWhileOn = false;        // a check mark while on ("Full screen")
};

// The entries after the platform's own "Close", in menu order.
extern const DisplayMenuEntry kDisplayMenu[];
extern const int kDisplayMenuCount;

// The entry's text as AppendMenuA takes it now (its state read, its shortcut
// after a tab), into `text` of `size` bytes (cut short if it must be), and
// the flags to append it with.
UINT DisplayMenuItem(const DisplayMenuEntry& entry, char* text, size_t size);

// Runs the windowed command `command` if it is one of the table's; false
// when it is not (the default handling takes it).
bool DisplayMenuRun(HWND window, WPARAM command);

// Brings the entries that have a state up to date in `menu`, as the menu is
// about to open (WM_INITMENU).
void DisplayMenuRefresh(HMENU menu);

// The keys held beside a shortcut's own.
enum DisplayHeldKeys : unsigned { kDisplayShift = 1, kDisplayControl = 2, kDisplayAlt = 4 };
// A shortcut's virtual key and held keys; false for a text that names none.
bool DisplayShortcutKey(const char* shortcut, int* virtualKey, unsigned* held);
// Runs the entry whose shortcut is `virtualKey` with the keys held as
// GetKeyState tells them while a WM_KEYDOWN is handled; false when none is.
bool DisplayMenuShortcut(HWND window, int virtualKey);

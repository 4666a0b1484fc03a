// The window's menu as one table: the display appends its entries to the
// system menu and runs the command chosen, and the usage text (and the man
// page help2man makes of it) lists them, all from these rows.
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

  // What some entries carry besides.
  const char* shortcut = nullptr;     // e.g. "Ctrl+S", shown the Win32 way: "Save picture\tCtrl+S"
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

// Appends every row to `menu` as it is now.
void DisplayMenuAppend(HMENU menu);
// Shows the rows that have a state as they are now: each row whose state
// changed since `menu` last showed it gets its text and check mark anew.
void DisplayMenuRefresh(HMENU menu);

// Runs the windowed command `command` if it is one of the table's; false
// when it is not (the default handling takes it).
bool DisplayMenuRun(HWND window, WPARAM command);

// The parts of the fatal-error watcher that can be judged on their own.
#pragma once

#include <string>

namespace real {

// Whether a desktop's launcher started this process: GIO's variable counts
// only with no pid beside it or with this process's pid (a terminal started
// from the menu hands both on to every command typed in it).
bool LaunchedByDesktop(const char* gioDesktopFile, const char* gioDesktopFilePid,
                       const char* startupId, const char* activationToken, long pid);

// What the program wrote, as the dialog shows it: the last line (the one that
// ended the program) as the message, the lines before it, at most
// kFatalErrorDetailLines of them, as the details. Empty lines are dropped.
constexpr int kFatalErrorDetailLines = 12;
void SplitFatalErrorText(const std::string& text, std::string* message, std::string* details);

// The dialog (fatal_error_dialog_gtk.cpp): runs until it is closed; false
// when no dialog could be shown (no X display).
bool FatalErrorDialogRun(const char* title, const std::string& message, const std::string& details);

}  // namespace real

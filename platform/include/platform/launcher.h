// What a desktop's launcher needs of the process. Win32 has no counterpart
// to copy: there a program started from the menu shows its own errors; here
// the one line on standard error that ends the program would be seen by
// nobody.
#pragma once

#include <cstdint>

// The program as the desktop knows it, handed over before its first window
// (and before WatchFatalErrors, whose dialog shows it too): the application
// id, which the desktop entry names as its StartupWMClass and which every
// window gets as its class, so that docks group the windows with the entry;
// and the icon, `iconSize` x `iconSize` words 0xAARRGGBB, top row first,
// which every window shows. Both are kept as given, not copied: they must
// last as long as the program. Until then windows get neither.
void SetProgramClassAndIcon(const char* applicationId, const uint32_t* icon, int iconSize);

// Called first in main (after SetProgramClassAndIcon). When the desktop
// started the program (a launcher's variable is set: GIO_LAUNCHED_DESKTOP_FILE
// or GIO_LAUNCHED_DESKTOP_FILE_PID for this very process or its parent,
// DESKTOP_STARTUP_ID or XDG_ACTIVATION_TOKEN), standard error is not a
// terminal and there is an X display, the process splits in two: the program
// runs on, returning from this call, with its standard error passed through
// a watcher that copies every byte on to the real one. When the program ends
// with status 1, the watcher also shows what it wrote in a message dialog
// titled `title`, and ends with status 1 once the dialog is closed; otherwise
// it ends as the program did. Signals that end a program (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT) reaching the watcher are passed on to the program.
// Started any other way, nothing happens. The dialog's text is the line that
// EndOnFatalError (or EndAfterFatalLine) marked, with the lines written
// before it below; without a marked line, the last line written.
void WatchFatalErrors(const char* title);

// The one way the program ends on a fatal error: writes the line (`format`
// as printf takes it; the line end is added) on standard error, flushes,
// marks it for the watcher as the line that ended the program, and ends the
// process at once with status 1, as ExitProcess(1) does: no static
// destructor runs, since the camera's threads may be inside their library.
[[noreturn]] void EndOnFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a line a library has already written on standard error
// itself (without its line end): only marks it and ends.
[[noreturn]] void EndAfterFatalLine(const char* line);

// What the real device's files share among themselves, one section per area:
// display (SDL, X), presents, keyboard, camera (GStreamer), desktop (GTK, the
// session bus, the launcher) and the last error. Nothing outside real/ and
// its tests includes it.
#pragma once

#include <SDL.h>
#include <gst/gst.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/ddraw.h"
#include "platform/win32.h"

// ============================================================================
// The last error
// ============================================================================
// The real platform's side of GetLastError and FormatMessageA: a call that
// fails leaves a code and the words that explain it to the user.
namespace real {

// Sets the calling thread's last error to `code`; FormatMessageA then gives
// `text` for that code until another text is set.
void SetLastErrorText(DWORD code, const char* text);

}  // namespace real

// ============================================================================
// Display: SDL video, windows, X
// ============================================================================
// Shared by the real display device's files: SDL's video start, our windows
// as SDL windows and as X windows, and the system menu's toolkit.
namespace real {

// Starts SDL's video once (with the hints the display needs); false when
// there is no display to talk to, with the last error saying why.
bool VideoReady();

// ---- Windows (windows_sdl.cpp) ------------------------------------------
SDL_Window* WindowSdl(HWND window);  // null for no live window of ours
// Bumped whenever the window's surface must be fetched again (resize, mode);
// the core is told its primary surfaces are lost.
unsigned WindowSurfaceGeneration(HWND window);
void WindowSurfaceLost(HWND window);
// Tells the core where SDL has the window now, after SDL moved or resized it.
void WindowReport(HWND window);

// The largest client area a window of ours asks for (announced to the window
// manager as its maximum size), and the most a window surface may take. SDL
// counts a surface's bytes in an int, so a window much larger wraps that
// count: its surface is not asked for until the window is small enough.
constexpr int kMaxWindowSide = 8192;
constexpr int64_t kMaxSurfaceBytes = (int64_t)kMaxWindowSide * kMaxWindowSide * 4;

// ---- Our windows on the X server (window_x11.cpp) -------------------------------
// Starts watching the X window of an SDL window for its destruction by
// another client; its X id, or 0.
unsigned long WatchXWindow(SDL_Window* sdl);
void ForgetXWindow(unsigned long id);
// True once the window was destroyed by another client.
bool XWindowGone(unsigned long id);
// Every system event SDL hands on (they carry the window's DestroyNotify).
void NoteSystemEvent(const SDL_SysWMmsg* message);
// Puts our X error handler back on top after a toolkit installed its own.
void KeepXErrorHandler();
// The pixel format of the screen the window is on (its default visual), for
// screens SDL has no name for (8-bit palette, 30-bit colour); false when it
// cannot be read.
bool ScreenVisualFormat(HWND window, DDPIXELFORMAT* format);

// ---- The program's class and icon on a new window (program_identity_sdl.cpp) ----
void SetProgramIdentity(SDL_Window* window);

// ---- The system menu (system_menu_gtk.cpp) ------------------------------------
// Runs the menu toolkit's pending work; called from the event pump.
void SystemMenuPump();
void SystemMenuForget(HWND window);  // the window is going away

}  // namespace real

// ============================================================================
// Display: presents
// ============================================================================
// What stands between a finished picture and the X server, for the real
// "ddraw.dll": every present to a window (the windowed Blt onto the primary
// surface, the fullscreen Flip) is paced to the window's refresh, and a
// picture that the window already shows is not sent again. The counters are
// what the tests and the opt-in statistics read.
//
// Main thread only.
namespace real {

// ---- Pacing (present_pacing_x11.cpp) ---------------------------------------
// Waits for the window's next refresh; called at the end of every present,
// whether it drew or not, so that a window gets at most one present per
// refresh however fast its caller loops, and the caller's next picture is
// made just after a refresh, from the newest camera frame. The refresh is
// the X Present extension's for the window where the server has it,
// otherwise a clock at the display mode's rate (60 Hz when unknown).
void PresentPace(HWND window);

enum PresentRefresh { kRefreshPresentExtension, kRefreshClock };
// What paces the window now, and the refresh rate it is taken to have.
PresentRefresh PresentRefreshSource(HWND window);
double PresentRefreshRate(HWND window);
// For tests: pace every window by the clock alone.
void PresentPaceByClockOnly(bool clockOnly);

// ---- What the window shows (present_shown.cpp) -----------------------------
// True when the window's surface `screen` already shows `picture`'s
// `source` rectangle stretched onto `dest` (window coordinates), and nothing
// has exposed, moved, resized or recreated the window since: the present may
// be skipped. Otherwise the picture is taken as the one about to be shown,
// `drawSource` and `drawDest` get what to draw (all of it, or the band of
// rows that changed), and PresentSent must follow once it has reached the X
// server. The rectangles come by value, so the caller's may be the outputs.
bool PresentAlreadyShown(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                         SDL_Rect source, SDL_Rect dest, SDL_Rect* drawSource,
                         SDL_Rect* drawDest);
void PresentSent(HWND window);

// ---- Counters and statistics (present_stats.cpp) ----------------------------
struct PresentCounts {
  uint64_t presents;  // present calls, paced, whether they drew or not
  uint64_t sent;      // pictures sent to the X server (one update request each)
  uint64_t distinct;  // of those, pictures that differed from the one sent before
};
PresentCounts PresentCountsNow();
// Called by the pacing and by the record of what the window shows.
void PresentStatsPaced();
void PresentStatsSent(bool distinct);

}  // namespace real

// ============================================================================
// Keyboard
// ============================================================================
// The keyboard watch behind GetAsyncKeyState (keyboard_xinput2.cpp).
namespace real {

// Opens the watch now, if it is not open yet: keys count from here on. The
// display calls it as our window is shown, so that a key pressed as soon as
// the window appears is seen even before the program's first query; without
// a window the first query opens it. Main thread only.
void KeyboardWatchOpen();

}  // namespace real

// ============================================================================
// Camera: GStreamer cameras and pipelines
// ============================================================================
// The camera device's GStreamer side (the device functions of core/device.h
// are defined in camera/): what a camera offers, and the pipeline that feeds
// a source's pool.

// Every mode `device` offers in a format the pipeline can deliver (raw
// formats, MJPEG), at any size, unfiltered; CameraMode::camera is -1.
std::vector<CameraMode> CameraModesOf(GstDevice* device);

// The camera's device path ("device.path", e.g. /dev/video0); empty if none.
std::string CameraDevicePath(GstDevice* device);

// The test pattern's source: SMPTE colour bars, live.
GstElement* CreateTestPatternSource();

// A pipeline that captures `mode` from `source` (a camera's element, or the
// test pattern's) and delivers each frame, converted to BGRx words of exactly
// mode.width x mode.height, to target's pool. The source is asked for the
// mode's format ("MJPG": JPEG, decoded here; empty: BGRx), size and rate.
// Nobody reads its bus yet: the caller watches it. Null, with the source
// released and `failure` (may be null) saying why, if an element is missing
// or will not link.
GstElement* CreateCapturePipeline(GstElement* source, const CameraMode& mode, FrameTarget* target,
                                  std::string* failure = nullptr);

// The format dialog's title (device::FormatDialogRun, over GTK).
constexpr const char* kFormatDialogTitle = "Camera format";

// ============================================================================
// Desktop: GTK
// ============================================================================
// GTK for the real backend: the format dialog, the system menu and any other
// GTK window of ours start it here, so it comes up once and always the same way.
namespace real {

// Starts GTK once, on the X display that our SDL windows use, and leaves the
// program's locale as it is. False when there is no X display; the first
// answer stands. Main thread only.
bool GtkStart();

}  // namespace real

// ============================================================================
// Desktop: the program identity on GTK windows
// ============================================================================
// The program's class and icon for GTK's windows, as SDL's windows get them
// (program_identity_sdl.cpp), so that a dock shows every window of the
// program under its menu entry and icon.
namespace real {

// Call once GTK is started, before it shows a window.
void GtkProgramIdentity();

}  // namespace real

// ============================================================================
// Desktop: idle inhibition
// ============================================================================
// Idle inhibition on the session bus (idle_inhibit_dbus.cpp), beside the X
// screen saver extension (screensaver_x11.cpp).
namespace real {

// Asks the desktop to hold its screen saver and idle actions off (inhibit)
// or lets them go again. One request at most is held: inhibiting while one
// is held, or releasing while none is, changes nothing. True when a service
// holds our request (inhibit) or none is held any more (release). Without a session bus, or with neither service on
// it, nothing happens and nothing is said. Main thread only.
bool SessionIdleInhibit(bool inhibit);

}  // namespace real

// ============================================================================
// Desktop: the fatal-error watcher
// ============================================================================
// The parts of the fatal-error watcher that can be judged on their own.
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

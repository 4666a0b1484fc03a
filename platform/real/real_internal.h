// What the real device's files share among themselves, one section per area:
// display (SDL, X), presents, camera (GStreamer), desktop (GTK, the
// session bus, the launcher) and the last error. Nothing outside real/ and
// its tests includes it.
#pragma once

#include <SDL.h>
#include <gst/gst.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/present_policy.h"
#include "platform/ddraw.h"
#include "platform/win32.h"

struct _XDisplay;         // Xlib's Display
struct xcb_connection_t;  // xcb's connection

// ============================================================================
// The last error
// ============================================================================
// The real platform's side of GetLastError and FormatMessageA: a call that
// fails leaves a code and the words that explain it to the user.
namespace real {

// Sets the calling thread's last error to `code`; FormatMessageA then gives
// `text` for that code until another text is set.
void SetLastErrorText(DWORD code, const char* text);

// Ends the process by `signal`, its default action unblocked (so whoever
// waits for it sees it ended by that signal), after flushing the streams.
[[noreturn]] void EndBySignal(int signal);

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
// Every system event SDL hands on (they carry the window's DestroyNotify,
// and its VisibilityNotify, which we select on SDL's connection).
void NoteSystemEvent(const SDL_SysWMmsg* message);
// SDL's connection to the X server, once it has made a window; else null.
_XDisplay* SdlXDisplay();
// The X window `id` (one of ours) is covered whole by other windows, or
// (false) some of it is in sight (VisibilityNotify): windows_sdl.cpp tells
// the core.
void WindowCovered(unsigned long id, bool covered);
// Puts our X error handler back on top after a toolkit installed its own.
void KeepXErrorHandler();
// Where the X server has the SDL window's client area on the screen; false
// when it cannot tell (no X window).
bool XWindowOrigin(SDL_Window* sdl, int* x, int* y);
// Whether a window manager runs on the SDL window's screen.
bool WindowManagerRuns(SDL_Window* sdl);
// The pixel format of the screen the window is on (its default visual), for
// screens SDL has no name for (8-bit palette, 30-bit colour); false when it
// cannot be read.
bool ScreenVisualFormat(HWND window, DDPIXELFORMAT* format);

// ---- The X connections (x_connections.cpp) ----------------------------------------
// The real device talks to the X server over connections of its own beside
// SDL's, each for a reason that sharing SDL's would break:
// - SDL's: our windows, their drawing and their events; opened by SDL
//   (VideoReady). Nothing but SDL reads events from it.
// - GTK's: GDK opens one of its own as GTK starts (GtkStart), for the menu,
//   the dialogs and their events.
// and the side connections below, opened only through XSideOpen. Every one
// is to the display DISPLAY names, the one SDL and GTK use.
enum XSide {
  // Present extension notifications (present_pacing_x11.cpp, over xcb):
  // they are waited for with poll on a descriptor of their own, and events
  // that SDL read from its queue would never come back to us.
  kXSidePresentEvents,
  // XInput2 raw key events (keyboard_xinput2.cpp): they are selected for
  // this connection alone and wait in its queue until a key query drains
  // them; on SDL's, SDL would take and drop them.
  kXSideKeyboard,
  // The screen saver's suspension (screensaver_x11.cpp): the server counts
  // it per client and ends it with the client's connection, so it lasts
  // exactly as long as ours stays open, however the process ends.
  kXSideScreenSaver,
  // A question asked and closed again: the window manager's frame before
  // any window or SDL exists (window_frame_x11.cpp), or whether a server
  // answers at all when SDL could not start (sdl_video.cpp).
  kXSideProbe,
};
// A new connection for `side` (which names the reason at the call site);
// null when no server answers. The caller closes it with XSideClose, or
// keeps it until the process ends.
_XDisplay* XSideOpen(XSide side);
void XSideClose(_XDisplay* connection);
// The same over xcb, for kXSidePresentEvents: null when no server answers.
xcb_connection_t* XSideOpenXcb(XSide side);
void XSideCloseXcb(xcb_connection_t* connection);

// Whether a window manager runs on the connection's display: its EWMH check
// window is named on the root (window_frame_x11.cpp).
bool XWindowManagerNamed(_XDisplay* connection);

// ---- The keyboard (keyboard_xinput2.cpp) ------------------------------------------
// The descriptor on which key events arrive, for a wait on input; -1 while
// the keyboard is not watched.
int KeyboardEventsDescriptor();

// ---- The program's class and icon on a new window (program_identity_sdl.cpp) ----
// What SetProgramClassAndIcon (launcher.h) gave; null and 0 until then.
struct ProgramIdentity {
  const char* applicationId = nullptr;
  const uint32_t* icon = nullptr;  // iconSize x iconSize words 0xAARRGGBB
  int iconSize = 0;
};
const ProgramIdentity& TheProgramIdentity();  // program_identity.cpp
void SetProgramIdentity(SDL_Window* window);

// ---- The system menu (system_menu_gtk.cpp) ------------------------------------
void SystemMenuForget(HWND window);  // the window is going away

}  // namespace real

// ============================================================================
// Display: presents
// ============================================================================
// What stands between a finished picture and the X server, for the real
// "ddraw.dll": every present to a window (the windowed Blt onto the primary
// surface, the fullscreen Flip) is paced to the window's refresh, and a
// picture that the window already shows is not sent again. The rules are the
// present policy's (core/present_policy.h); these files are its SDL and X
// mechanism. The counters are what the tests and the opt-in statistics read.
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
// What to draw of `picture`'s `source` rectangle stretched onto `dest`
// (window coordinates) on the window's surface `screen`, by the present
// policy (core/present_policy.h): nothing when the window shows it already
// and nothing has spoilt that since, else the plan's areas: all of it; the
// images of the rectangles written since the last present, when `written`
// names them; or, when the whole picture was written, the band of rows that
// differs from the record. Unless the plan sends nothing, the picture is
// taken as the one about to be shown, and PresentSent must follow once it
// has reached the X server.
core::PresentPlan PresentPlanFor(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                                 const RECT& source, const RECT& dest,
                                 const device::WrittenAreas& written);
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
// Camera: GStreamer cameras and pipelines
// ============================================================================
// The camera device's GStreamer side (the device functions of core/device.h
// are defined in camera/): what a camera offers, and the pipeline that feeds
// a source's pool.

// Every mode `device` offers in a format the pipeline can deliver (raw
// formats, MJPEG), at any size, unfiltered; CameraMode::camera is -1.
std::vector<CameraMode> CameraModesOf(GstDevice* device);

// Whether `device` is a PipeWire node (GStreamer's PipeWire provider lists
// it; its element is a pipewiresrc).
bool IsPipeWireNode(GstDevice* device);

// The camera's device path: a device's "device.path" (e.g. /dev/video0); a
// PipeWire node's "api.v4l2.path", else its "object.path", less the
// "v4l2:" that names a V4L2 device's node ("v4l2:/dev/video0"). Empty if
// none.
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

// Runs all of GTK's pending work without waiting (the system menu's, and any
// other GTK window's), once GTK is up; nothing before. The event pump calls
// it. Main thread only.
void GtkRunPending();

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
// Desktop: the session bus
// ============================================================================
// The session bus (session_bus.cpp): settled before main, so that neither
// the libraries that connect to it on their own nor we ever wait on a bus
// that does not answer.
namespace real {

// The most the program waits on the session bus at a time: to connect, for
// an answer to a call, to send a release at the end.
constexpr int kBusLimitMs = 500;

// The bus's address (g_free it), or null when the process has none: the
// environment named none and none was found, or the bus did not answer
// within kBusLimitMs before main.
gchar* SessionBusAddress();

}  // namespace real

// ============================================================================
// Desktop: idle inhibition
// ============================================================================
// Idle inhibition on the session bus (idle_inhibit_dbus.cpp), beside the X
// screen saver extension (screensaver_x11.cpp).
namespace real {

// Asks the desktop to hold its screen saver and idle actions off (inhibit)
// or lets them go again, without waiting on the bus: a thread of its own
// connects and asks (org.freedesktop.ScreenSaver, else the desktop portal),
// asks again whenever the service appears or is replaced, and releases with
// what the service that holds the request gave. Releasing waits until the
// release is sent, kBusLimitMs at most. One request at most is held:
// inhibiting while one is wanted, or releasing while none is, changes
// nothing. False when inhibiting without a session bus; nothing is ever
// said. Main thread only.
bool SessionIdleInhibit(bool inhibit);

}  // namespace real

// ============================================================================
// Desktop: the fatal-error watcher
// ============================================================================
// The parts of the fatal-error watcher that can be judged on their own.
namespace real {

// Whether a desktop's launcher started this process: GIO's pid variable
// counts when it names this process or its parent (a wrapper GIO started),
// with or without GIO's desktop file variable, which alone counts too; a pid
// naming another process does not (a terminal started from the menu hands
// both on to every command typed in it). A startup id or an activation token
// counts.
bool LaunchedByDesktop(const char* gioDesktopFile, const char* gioDesktopFilePid,
                       const char* startupId, const char* activationToken, long pid,
                       long parentPid);

// What the program wrote, as the dialog shows it: the line marked as the one
// that ended the program (`fatalLine`; where it stands in `text` the last
// time) as the message and the lines written before it, at most
// kFatalErrorDetailLines of them, as the details. Unmarked (`fatalLine`
// empty), the last line is the message. A marked line that `text` lacks is
// the message still, the last lines the details. Empty lines are dropped.
constexpr int kFatalErrorDetailLines = 12;
void SplitFatalErrorText(const std::string& text, const std::string& fatalLine,
                         std::string* message, std::string* details);

// The dialog (fatal_error_dialog_gtk.cpp): runs until it is closed; false
// when no dialog could be shown (no X display).
bool FatalErrorDialogRun(const char* title, const std::string& message, const std::string& details);

}  // namespace real

// ============================================================================
// Video out: the shared camera and the recording
// ============================================================================
// Each kind of outlet is a driver: a small table of what device::VideoSink*
// owes (core/device.h), over its own state. video_out/video_sink_real.cpp
// picks the driver by the outlet's kind.
namespace real {

struct VideoSinkDriver {
  void* (*open)(const VideoOutSettings& settings, char* failure, size_t size);
  int (*send)(void* sink, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs, int64_t durationNs);
  bool (*ended)(void* sink, char* failure, size_t size);
  void (*close)(void* sink, int finishMs, char* failure, size_t size);
};
extern const VideoSinkDriver kCameraSinkDriver;  // camera_pipewire.cpp: a PipeWire video source
extern const VideoSinkDriver kFileSinkDriver;    // file_gst.cpp: a WebM file through GStreamer

}  // namespace real

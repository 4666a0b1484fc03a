// What a device owes the core: one section per area. A device (real/, sim/)
// defines every function here, in namespace device; the core calls them and
// nothing else of the device. What the core offers a device in return is
// core/core.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dsvl_modes.h"
#include "platform/ddraw.h"
#include "platform/video_out.h"
#include "platform/win32.h"

struct FrameTarget;  // core.h: where a capture delivers

// ============================================================================
// The record of calls (every area)
// ============================================================================
// What every device owes the core for the record of platform calls: the core
// reports each call that reaches it (with up to two arguments worth
// checking) and asks whether a named call is to fail. The real device keeps
// no record and never fails a call on purpose; the simulated one records
// every call and fails those a test has switched (sim/include/sim/sim.h).
namespace device {

void TraceCall(const char* name, int64_t a = 0, int64_t b = 0);
bool CallFails(const char* name);

}  // namespace device

// ============================================================================
// Process: threads, sleeps, the end
// ============================================================================
// What a device owes the core's process calls (core/process.cpp,
// core/console_events.cpp, core/fatal_end.cpp): starting a thread, sleeping,
// a say before the process ends, the requests from outside to end it, and the
// line that ends it on a fatal error.
namespace device {

// Runs start(parameter) on a thread of its own (stackSize 0: the usual size),
// never joined; *id names the thread. False when no thread could be started.
bool StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter, size_t stackSize, uintptr_t* id);

// Waits `milliseconds`; 0 gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// ExitProcess is about to end the process at once with `exitCode`. The
// device may end it its own way instead (never by returning to the caller
// of ExitProcess): after a request to end arrived, ExitProcess(0) ends the
// process as that request would have (SetConsoleCtrlHandler, win32.h).
void ProcessEnding(UINT exitCode);

// ---- Requests from outside to end the process (SetConsoleCtrlHandler) ------
// From now on (watch) the requests to end the process are taken, to be
// handed over as console control events; or (not watch) they end it as they
// did before. A request the process was started ignoring stays ignored.
void WatchConsoleEvents(bool watch);
// The latest request that arrived and has not been handed over yet; false
// when there is none. Main thread only.
bool NextConsoleEvent(DWORD* event);
// No handler took `event`: the process ends at once, as the request alone
// would have ended it.
[[noreturn]] void EndByConsoleEvent(DWORD event);

// The line just written on standard error (without its line end) is the one
// that ends the program (EndOnFatalError, launcher.h): whoever watches the
// program is told which line it was. The process ends right after.
void FatalLineWritten(const char* line);

}  // namespace device

// ============================================================================
// Display: windows, messages, menus, the screen saver
// ============================================================================
// What a device owes the core's windows, messages and menus (user32_*.cpp):
// a native window that follows each of the core's windows, the native events
// pumped into the core (core.h), the frame a window manager puts
// round a window, the screen's size, the cursor, the system menu shown, and
// the screen saver. The core keeps every window's record and every rule;
// the device only carries them out.
namespace device {

struct Frame {
  int left, top, right, bottom;
};
// What the window manager adds around a framed window's client area; zero
// without one.
Frame WindowFrame();
// The screen's size in pixels; false when there is no screen to ask (the
// last error then says why).
bool ScreenSize(int* width, int* height);

// ---- Native windows ------------------------------------------------------------
// Each gets the window's outer rectangle as the core keeps it (x, y, width,
// height, sizes never negative) and the frame round its client area. A
// device that ends up with another position or size than asked (it has
// limits of its own, or the window manager decides) reports what it has
// through core::WindowPlaced.
//
// A new native window, hidden; false when none can be made.
bool CreateNativeWindow(HWND window, const char* title, DWORD style, int x, int y, int width,
                        int height, const Frame& frame);
// The window moved (move) and/or was resized (size).
void PlaceNativeWindow(HWND window, int x, int y, int width, int height, const Frame& frame,
                       bool move, bool size);
// ShowWindow's command (SW_*), for a native window to carry out.
void ShowNativeWindow(HWND window, int command);
void DestroyNativeWindow(HWND window);
// The window's title changed (SetWindowTextA).
void RetitleNativeWindow(HWND window, const char* title);
// The window now lies over the whole screen without a frame (fullScreen), or
// no longer does: the desktop's full screen, over the desktop's panels and
// without a change of display mode, entered as the desktop allows (its
// window manager's full screen, or the window placed over the screen where
// there is none); left before the window is placed again. Called by
// SetWindowPos instead of PlaceNativeWindow as the window enters, before it
// as the window leaves.
void FullScreenNativeWindow(HWND window, bool fullScreen);

// The part of the screen that windows keep to: the screen less the desktop's
// panels, or the whole screen when the desktop says nothing; false when
// there is no screen to ask.
bool WorkArea(RECT* area);

// Brings the native events in: PeekMessageA calls it before it looks at the
// queue, and the device reports what they mean to the core.
void PumpEvents();
// Waits until native events arrive (anything PumpEvents would bring in:
// the windows' events, keys), at most `milliseconds`; true when some did.
// MsgWaitForMultipleObjects calls it once the queue is empty.
bool WaitForEvents(DWORD milliseconds);
// A message's time stamp, in milliseconds.
DWORD MessageTime();

// ---- Cursor ----------------------------------------------------------------------
// Shows the system arrow (arrow) or no cursor at all; false while nothing
// can be shown yet (no display), so that the core asks again.
bool ShowCursor(bool arrow);

// ---- The system menu --------------------------------------------------------------
struct MenuEntry {
  UINT_PTR id;
  UINT flags;     // as appended: MF_STRING, or MF_SEPARATOR (no text); MF_CHECKED for a check mark
  char text[64];
};
// Shows the window's system menu at (x, y) in its client coordinates and
// returns; a choice comes back later, posted to the core as WM_SYSCOMMAND
// with the entry's id.
void PopupMenu(HWND window, const MenuEntry* entries, int count, int x, int y);

// ---- The screen saver --------------------------------------------------------------
// Lets the screen saver (and display power saving) come on, or holds it off;
// false when nothing could be told.
bool SetScreenSaverActive(bool active);

}  // namespace device

// ============================================================================
// Display: DirectDraw
// ============================================================================
// What a device owes the core's DirectDraw (ddraw_*.cpp): a display to
// draw on, the memory of every surface (the primary's is the device's own:
// a window's or the screen's), blits that scale, the presents that put a
// picture on the screen, and the display modes. The core keeps the objects,
// their checks, locks, clipping and losses; a device only moves pixels.
namespace device {

enum SurfaceKind { kPrimary = 1, kOffscreen = 2, kBackBuffer = 3 };

// Whether there is a display for a DirectDraw object; false leaves the last
// error saying why.
bool DisplayReady();

// A surface's memory as it is now. `handle` is the device's own for it.
struct Memory {
  void* handle;
  uint8_t* bits;  // the top row
  int width, height;
  int pitch;  // bytes from one row to the next
  int bytesPerPixel;
  bool windowClient;  // a primary's memory is its window's client area, not the whole screen
};

// What a primary surface for `window` is: its size and the screen's pixel
// format; false when the device cannot tell (no window of its own, no
// screen).
struct Shape {
  int width, height;
  DDPIXELFORMAT format;
};
bool PrimaryShape(HWND window, Shape* shape);
// The primary's memory now; false while the device has none for it (the
// window too large for any, or gone).
bool PrimaryMemory(HWND window, Memory* memory);

// Memory of width x height in the pixel format of `window`'s screen, for an
// offscreen surface or a back buffer; null when there is none to be had.
// Made when the surface is, given up with it: never per frame.
void* MakeBuffer(HWND window, SurfaceKind kind, int width, int height);
void FreeBuffer(void* buffer);
Memory BufferMemory(void* buffer);

// Copies `from` of source, scaled to `to` of dest (each nearest pixel), and
// writes only inside `clip`; `to` and `clip` are in dest's own coordinates,
// `clip` within `to` and within dest's bounds. False when it could not.
bool BlitScaled(const Memory& dest, const Memory& source, const RECT& to, const RECT& from,
                const RECT& clip);

// What of a surface was written (locked) since its last present, in its own
// coordinates: the rectangles locked, or the whole of it when it was locked
// without one or more often than kMaxWrittenAreas times. Nothing written: no
// pixel differs from what the surface held at its last present.
constexpr int kMaxWrittenAreas = 64;
struct WrittenAreas {
  bool whole;  // any of it may have changed, which part is not known
  int count;   // else these rectangles
  RECT areas[kMaxWrittenAreas];
};

// The same as BlitScaled onto the primary of `window`, then shown there.
// `written` tells what of the source changed since its last present onto a
// primary; a device that keeps what the window shows may draw and send only
// that (and all of it when the window's picture was spoilt). `clip` empty:
// nothing of the window can be seen.
HRESULT PresentBlit(HWND window, const Memory& dest, const Memory& source, const RECT& to,
                    const RECT& from, const RECT& clip, const WrittenAreas& written);
// The first of the `count` back buffers shown on the primary (`front`); the
// device may trade the chain's memory round.
HRESULT PresentFlip(HWND window, const Memory& front, void* const* chain, int count);
// Called at the end of every present onto a primary (each Blt onto it, each
// Flip), whatever it returned.
void PresentEnded(HWND window);
// The core wrote `area` of the primary's memory `dest` itself (a colour
// fill, DDBLT_COLORFILL): shown on the window as it is. Not a present of a
// picture: no PresentEnded follows, and what the window is known to show of
// the last picture stays as it was.
HRESULT PresentArea(HWND window, const Memory& dest, const RECT& area);

// The display modes of `window`'s screen, at most `capacity` of them; -1
// when there is no screen to ask.
struct Mode {
  int width, height;
  int bitsPerPixel;
};
int DisplayModes(HWND window, Mode* modes, int capacity);
// Takes the screen with the window at mode number `index` of that list;
// false when it could not.
bool EnterDisplayMode(HWND window, int index);
// The mode from before the first EnterDisplayMode back.
void LeaveDisplayMode(HWND window);

}  // namespace device

// ============================================================================
// Keyboard
// ============================================================================
// What a device owes the core's keyboard (core/keyboard.cpp): a watch that
// starts when the core says keys count, and the key events that have arrived
// since, fed in when the core asks.
namespace device {

// Keys count from now on: ShowWindow calls it as a window is about to be
// seen. A key already held now is fed in as held at the start
// (core::KeyHeldAtStart). Starting a watch that runs already changes
// nothing; a device may also start it at the first KeyboardReadEvents, for
// a program that queries keys without showing a window. Main thread only.
void KeyboardWatchStart();

// Feeds the core every key event that has arrived since the last call
// (core.h), without waiting for more. False when the device has no
// keyboard to watch: every key then reads as up. Main thread only.
bool KeyboardReadEvents();

}  // namespace device

// ============================================================================
// Camera
// ============================================================================
// What a device owes the core's camera library (core/dsvl_*.cpp): mechanism
// only. It lists the machine's cameras and tells of them coming and going,
// shows the format dialog, and opens, plays and closes a capture that
// delivers frames into a source's pool (core::CaptureDeliver, which raises
// the frame signal, core/frame_signal.h). What it finds out it reports
// (core.h); which camera and mode to take, what the user is told and when a
// camera that stopped is tried again are the core's rules.
namespace device {

struct CameraDevice;   // the device's handle of one camera it listed
struct CaptureSource;  // one capture opened by the device

// ---- The machine's cameras --------------------------------------------------------
// Starts watching the machine's cameras: each one there now is reported
// (core::CameraListed) before this returns, and from then on each one
// plugged in or pulled out (core::CameraListed, core::CameraRemoved), from
// whatever thread the device learns it on. False when the device has no
// camera system to ask. Called by the thread that sets sources up, as is
// CameraWatchStop, which ends the reports before it returns.
bool CameraWatchStart();
void CameraWatchStop();
// Gives back the reference the core was handed with a listing.
void CameraRelease(CameraDevice* camera);

// ---- The format dialog --------------------------------------------------------------
// Shows the lines as one list with `preselected` chosen and waits for the
// user: the index of the line chosen, or -1 when the dialog is cancelled,
// closed or cannot be shown. On the thread that builds the capture.
int FormatDialogRun(const std::vector<std::string>& lines, int preselected);

// ---- A capture ------------------------------------------------------------------------
struct CaptureFormat {
  int32_t width, height;  // of every frame delivered
  double framesPerSecond;
};

// Opens a capture of `mode` from `camera` (null: the test pattern) that
// will deliver into `target`, as far as opening the camera: no frames yet.
// Sets *format to what its frames will be. Null, with the device's words
// for why in *reason, when it cannot.
CaptureSource* CaptureOpen(CameraDevice* camera, const CameraMode& mode, FrameTarget* target,
                           CaptureFormat* format, std::string* reason);
// Starts the frames and waits until the first one has arrived, the start
// failed, or a few seconds passed (a slow camera then delivers when it
// can). False, with the device's words for why, when it failed: nothing is
// delivered and the capture is only to be closed. After a true result the
// capture's end (an error, the end of its stream, unplugged) is reported
// once (core::CaptureEnded), from any thread; never before.
bool CapturePlay(CaptureSource* capture, std::string* reason);
// Stops the capture and lets go of everything it holds, the camera too. No
// report names the capture once this returns. Never from a report's thread.
void CaptureClose(CaptureSource* capture);

// What a camera call returns that the device fails on purpose (CallFails).
HRESULT CaptureFailure();

}  // namespace device

// ============================================================================
// Video out
// ============================================================================
// What a device owes the core's outlets (core/video_out.cpp): a consumer
// side for each outlet, a camera other programs open or a file, that takes
// one picture at a time from the outlet's thread. The core keeps the
// pictures, the rate, the repeats and the counts; a device only hands
// pictures on and says when its side has ended.
namespace device {

struct VideoSink;  // the device's own

// Opens the consumer side for `settings`; null with `failure` (of `size`
// bytes) saying why, as a phrase for the user.
VideoSink* VideoSinkOpen(const VideoOutSettings& settings, char* failure, size_t size);

enum SinkResult {
  kSinkTaken = 0,   // handed on
  kSinkNoRoom = 1,  // the consumer has no room for it now: a drop
  kSinkIdle = 2,    // nobody is reading (a camera nobody has opened): not a drop
  kSinkEnded = 3,   // the consumer side has ended (VideoSinkEnded says why)
};
// Hands on one picture: settings' width x height words, rows `stride`
// pixels apart, at `ptsNs` (a camera: on FrameSignalNowNs's clock; a file:
// from its first picture), lasting `durationNs`. The outlet's thread only;
// the picture is the caller's again once this returns.
int VideoSinkSend(VideoSink* sink, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs,
                  int64_t durationNs);

// Whether the consumer side has ended by itself (PipeWire went away, the
// disk is full), with `failure` saying why. From the outlet's thread.
bool VideoSinkEnded(VideoSink* sink, char* failure, size_t size);

// Ends the consumer side and frees it: a camera disappears, a file gets its
// end through the muxer, waiting at most `finishMs`. `failure` gets a phrase
// when the end could not be written. After the outlet's thread has ended.
void VideoSinkClose(VideoSink* sink, int finishMs, char* failure, size_t size);

}  // namespace device

// What the core offers the devices: the reports a device makes to it and the
// read-only views of its records that the simulated device shows tests; one
// section per area. What a device owes the core is core/device.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device.h"
#include "dsvl_frame_pool.h"
#include "platform/ddraw.h"
#include "platform/win32.h"

// ============================================================================
// Process: the words for an error code, the console control handlers
// ============================================================================
// What the core's process calls offer devices: the words FormatMessageA gives
// for a last-error code, and a reset of the console control handlers.
namespace core {

// From now on FormatMessageA gives `text` for `code` (never for 0, which is
// no error). A few codes are kept, the oldest giving way. From any thread.
void SetErrorText(DWORD code, const char* text);
// The words kept for `code`, or null; valid until they are set again.
const char* ErrorText(DWORD code);
// Forgets every code's words.
void ForgetErrorTexts();

// Forgets every console control handler, and the device stops taking the
// requests to end the process (the simulated platform's reset).
void ForgetConsoleHandlers();

}  // namespace core

// ============================================================================
// Run-time libraries ("ddraw.dll")
// ============================================================================
// What the core's libraries loaded at run time offer the devices.
namespace core {

// Loads of "ddraw.dll" not yet freed.
int LibraryLoads();
// Forgets every load (the simulated platform's reset).
void ResetRunTimeLibraries();

}  // namespace core

// ============================================================================
// Display: windows, messages, menus
// ============================================================================
// What the core's windows, messages and menus offer the devices: the reports
// a device makes of its native events, and read-only views of the core's
// records (what the simulated device shows tests).
namespace core {

// ---- Reports from the device ---------------------------------------------------
// Queues a message (window null: one for the thread). False when the queue
// is full.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure now; 0 for no window of ours.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Some of the window must be drawn again: WM_PAINT once nothing else is
// queued for it, until the default handling validates it.
void Invalidate(HWND window);
// The platform showed the window itself (for the screen it took, say).
void WindowShown(HWND window);
// Nothing of the shown window can be seen (minimised, unmapped by the window
// manager, or covered whole by other windows), or (false) some of it can
// again. Its clipper then has no rectangle, and presents onto it draw
// nothing.
void WindowObscured(HWND window, bool obscured);
// Where the window's client area is now on the screen, and its size.
void WindowPlaced(HWND window, int clientX, int clientY, int clientWidth, int clientHeight);
// The user asked for the window's context menu at (x, y), in client
// coordinates (right-click, the Menu key, Shift+F10): a window with a
// system menu is sent WM_INITMENU, then shows it. False when the window has
// none.
bool SystemMenuRequested(HWND window, int x, int y);

// A key went down while a window of ours has the keyboard focus: queues
// WM_KEYDOWN with its virtual key (KF_REPEAT in lParam for a repeat) and
// keeps which of Shift, Ctrl and Alt were held then (kHeld* bits), which
// GetKeyState answers while that message is handled. False when the queue
// is full.
enum HeldKeys : unsigned { kHeldShift = 1, kHeldControl = 2, kHeldAlt = 4 };
bool PostKeyDown(HWND window, int virtualKey, bool repeat, unsigned held);
// The left button went down at (x, y) in the client area, the `clicks`th of
// quick clicks in one place (1: a click alone): the second of a pair is
// WM_LBUTTONDBLCLK for a window whose class has CS_DBLCLKS, every other
// WM_LBUTTONDOWN. False when the queue is full or the window is not ours.
bool LeftButtonPressed(HWND window, int x, int y, int clicks);

// ---- Limits and rules the devices share ------------------------------------------
// The most windows the core keeps at once, and so the most native windows a
// device is ever asked to hold.
constexpr int kMaxWindows = 32;
// A window of any of these styles has a frame round its client area (the
// window manager's, device::WindowFrame); any other has none.
constexpr DWORD kFramedStyles = WS_CAPTION | WS_THICKFRAME;

// ---- Views of the core's records ----------------------------------------------
constexpr int kMaxMenuEntries = 16;
struct WindowRecord {
  bool live;  // made and not destroyed
  bool visible;
  bool obscured;  // shown, but none of it can be seen (WindowObscured)
  bool invalid;  // a WM_PAINT is due
  char className[64];
  char title[64];  // as much of it as fits
  DWORD style, exStyle;
  int x, y, width, height;  // the outer rectangle on the screen
  device::Frame frame;      // round the client area: the window manager's for a framed style
  bool fullScreen;          // without a frame over the whole screen: the desktop's full screen
  WNDPROC proc;
  UINT classStyle;
  HCURSOR cursor;  // the class's
  bool hasMenu;    // a system menu (WS_SYSMENU), the platform's own "Close" first
  int menuCount;
  device::MenuEntry menu[kMaxMenuEntries];
};
// A window made since the last reset, destroyed or not; null for any other
// handle.
const WindowRecord* WindowOf(HWND window);
// Windows made since the last reset, and the first of them in order.
int WindowsMade();
HWND WindowAt(int i);

const WNDCLASSA* ClassNamed(const char* name);  // null when none is registered
int ClassesRegistered();
int QueueLength();
HCURSOR ArrowCursor();    // what LoadCursorA(NULL, IDC_ARROW) gives
HCURSOR CurrentCursor();  // the last SetCursor
bool ScreenSaverSwitchedOn();  // the switch as SystemParametersInfoA last set it

// Forgets every window, class and message and the cursor, and sets the
// screen saver active, without telling the device (the simulated
// platform's reset, which resets its own side too).
void ResetUser32();

}  // namespace core

// ============================================================================
// Display: DirectDraw
// ============================================================================
// What the core's DirectDraw offers: the entry "DirectDrawCreate" (for the
// run-time libraries), the losses a device reports, and read-only views of the
// objects (what the simulated device shows tests).
namespace core {

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);

// ---- Reports from the device ---------------------------------------------------
// The window's memory was taken away or replaced: its primary surfaces are
// lost until restored.
void WindowSurfaceLost(HWND window);
// Every surface is lost until restored.
void LoseSurfaces();

// ---- Views of the objects -----------------------------------------------------------
// Release is traced as Release(object, surface kind or 0).
enum ReleasedObject { kReleasedDirectDraw = 1, kReleasedSurface = 2, kReleasedClipper = 3 };

struct SurfaceRecord {
  bool live;
  int kind;  // device::SurfaceKind
  HWND window;   // a primary's
  void* buffer;  // the device's memory for a surface other than a primary, while live
  bool lost, locked;
  IDirectDrawClipper* clipper;
  int backBuffers;  // a flipping primary's chain length
};
// False for a pointer that is none of the core's surfaces.
bool SurfaceOf(IDirectDrawSurface* surface, SurfaceRecord* record);
bool DirectDrawLive(IDirectDraw* directDraw);
bool ClipperLive(IDirectDrawClipper* clipper);
HWND ClipperWindow(IDirectDrawClipper* clipper);  // null for none or a released one
void CountLiveObjects(int* directDraws, int* surfaces, int* clippers);
DWORD LastCooperativeLevel();  // the last level set, 0 before any

// Forgets every object without telling the device (the simulated platform's
// reset, which forgets its memory itself).
void ResetDirectDraw();

}  // namespace core

// ============================================================================
// Display: the present policy
// ============================================================================
// What a device that sends pictures to a display server does at each
// present, as plain functions over its own records: what to send (nothing,
// the whole picture or its changed band) and how long to wait (one present
// per refresh, the rest between camera frames, the stall limit, the clock).
// In core/present_policy.h, which a device includes beside this header.

// ============================================================================
// Keyboard
// ============================================================================
// What the core's keyboard offers devices: key events by virtual-key code
// (0..255; other codes are ignored). Main thread only.
namespace core {

void KeyPressed(int virtualKey);
void KeyReleased(int virtualKey);

// The key was already down when the device began watching: it reads as up,
// repeats included, until it is released and pressed again.
void KeyHeldAtStart(int virtualKey);

// Every key up, none pressed since its last query, none held from the start.
void ResetKeys();

}  // namespace core

// ============================================================================
// Camera
// ============================================================================
// What the core's camera library offers devices: the target a capture
// delivers its frames into, which is the source's pool once
// EnableMemoryBuffer has made it; the reports of the machine's cameras and
// of a capture's end, on which the core's rules act (core/dsvl_cameras.h,
// core/dsvl_reconnect.h); and what the simulated device needs of them.
struct FrameTarget {
  std::atomic<FramePool*> pool{nullptr};
};

namespace core {

// ---- Frames ----------------------------------------------------------------------
// Copies a top-down frame (rows `strideBytes` apart; negative for a frame
// stored bottom-up, from its top row) into the target's pool, as
// FramePoolDeliver does, and raises the frame signal for a frame stored
// (FrameSignalArrived, core/frame_signal.h). Refused before the pool exists. From any
// thread.
FrameDelivery CaptureDeliver(FrameTarget* target, const uint8_t* topDown, ptrdiff_t strideBytes,
                             int32_t width, int32_t height);

// Buffers of the target's pool checked out and not yet checked in (0 before
// the pool exists).
int CaptureCheckedOut(FrameTarget* target);

// ---- Reports from the device: the machine's cameras --------------------------------
// One camera as the device found it. A camera may be found twice, as a
// device of its own (V4L2) and as a PipeWire node that stands for that
// device; the core lists it once (core/dsvl_cameras.h).
struct CameraListing {
  std::string name;  // as the camera calls itself
  // Its device path ("" without one). A PipeWire node's is the path of the
  // device it stands for, when it names one, else the node's object path.
  std::string path;
  bool pipeWire;  // a PipeWire node, captured through PipeWire
  // Every mode it offers in a format the device can deliver, whatever its
  // size (CameraMode::camera is not read).
  std::vector<CameraMode> modes;
};

// A camera is there, found by device::CameraWatchStart or plugged in later:
// the core now holds one reference to `camera` and gives it back with
// device::CameraRelease. A handle listed already is the same listing: its
// reference goes back at once. From any thread.
void CameraListed(device::CameraDevice* camera, const CameraListing& listing);
// The camera was pulled out; the device keeps its own reference.
void CameraRemoved(device::CameraDevice* camera);

// ---- Reports from the device: a capture ---------------------------------------------
// The capture stopped delivering (an error, the end of its stream, its
// camera gone), with the device's words for why; see device::CapturePlay.
// From any thread; the core never calls the device from inside it.
void CaptureEnded(device::CaptureSource* capture, const std::string& reason);

// ---- For the simulated device ---------------------------------------------------------
// The document of the last build that understood it and was not made to
// fail (empty before); as much of it as fits 511 bytes.
const char* CameraLastDocument();
// Waits until the core has acted on every report made so far (the user
// told, the camera let go or tried again).
void CameraWatchSettle();
// Forgets every camera listed and every capture watched, without telling
// the device (the simulated platform's reset, which forgets its own side).
void ResetCameras();

}  // namespace core

// The simulated camera library: tests set the format the camera reports and
// push the frames it delivers. The source itself is the one the real program
// runs: frames are copied into its buffer pool, checkouts come from the pool
// (at most maxClients at once), and WaitForNextSample blocks until a newer
// frame or its time limit, so the camera's holder threads can run here too
// (sim::SetRunThreads).
//
// Each DSVL_VideoSource call is recorded under its own name (the constructor
// as "DSVL_VideoSource") and fails when sim::ShouldFail says so for that
// name. GetCurrentMediaFormat is recorded and switched as
// "GetCurrentMediaFormat" when it asks for the size only and as
// "GetCurrentMediaFormat+pixelFormat" when it also asks for the pixel format,
// so either query can be made to fail on its own.
//
// A source checks buffers out only after a successful BuildGraph,
// EnableMemoryBuffer and Run, and only once a frame has been pushed.
//
// The machine's cameras are simulated too, so that the core's rules run as
// they do on the real device: which camera and mode a build takes (the
// dialog, its lines and preselection, the test pattern when no camera will
// do), what the user is told on standard error, and what happens when a
// running camera stops and is listed again. The device's side of it is
// switched with sim::Fail("CaptureOpen") and sim::Fail("CapturePlay"), which
// make the next opens or starts of a capture refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mozeria.h"
#include "platform/win32.h"

namespace sim {

// After sim::Reset: no frame, format 320 x 240 at 30 frames per second,
// failures E_FAIL; one camera plugged in ("Simulated Camera" at /dev/video0,
// offering YUY2 320 x 240 at 30), the dialog answered with its preselection,
// refusals "Device is busy"; every camera and capture the core knew
// forgotten. The sources made before take no more frames.

// The format of the captures opened from now on (any size), whatever mode
// the core chose: so that the camera module can be given any frame.
void CameraSetFormat(int32_t width, int32_t height, double framesPerSecond);

// Delivers `bottomUp` (as many words as the reported format has, bottom row
// first) to every running source as its newest frame, a new sample for
// WaitForNextSample. A source that is not running yet is given the latest
// push when it starts: the test keeps the frame alive until then.
void CameraPushFrame(const Pixel32* bottomUp);

// What a call made to fail returns from now on (E_FAIL after sim::Reset),
// e.g. DSVL_E_CANCELLED for a cancelled format dialog.
void CameraSetFailure(HRESULT result);

// Buffers checked out and not yet checked in, over every source made since
// sim::Reset.
int CameraCheckedOut();

// The document of the last BuildGraphFromXMLString that reached the camera:
// one the library understood, in a call not made to fail (empty before the
// first in the process).
const char* CameraLastDocument();

// ---- The machine's cameras -------------------------------------------------------
struct CameraOffer {
  const char* format;  // "YUY2", "MJPG", ...
  int32_t width, height;
  int fpsNumerator, fpsDenominator;
};

// Plugs a camera in: listed from now on, and announced at once while the
// core watches. Its number, for the calls below.
int CameraPlugIn(const char* name, const char* path, const std::vector<CameraOffer>& modes);
// The same for a PipeWire node; `path` is that of the device it stands for
// ("" for none).
int PipeWireNodePlugIn(const char* name, const char* path, const std::vector<CameraOffer>& modes);
// The camera plugged in again: a new listing of the same name, path and
// modes, with a number of its own.
int CameraPlugBackIn(int camera);
// Pulls a camera out (announced while the core watches).
void CameraUnplug(int camera);
void CameraUnplugAll();
// References to the camera's listing the core holds now.
int CameraReferences(int camera);

// Every capture delivering stops with `reason` (an unplugged camera's read
// error, say, or "end of stream"), as the device reports it.
void CameraEnd(const char* reason);

// The words a refused open or start gives (sim::Fail("CaptureOpen"),
// sim::Fail("CapturePlay")).
void CameraSetRefusal(const char* reason);

// ---- The dialog -----------------------------------------------------------------------
// How the format dialog is answered: a line, -1 to cancel, or (the default)
// the line preselected.
constexpr int kDialogPreselected = -2;
void CameraSetDialogAnswer(int line);
// The last dialog shown since sim::Reset, its lines and preselected line;
// no lines when there was none.
std::vector<std::string> CameraDialogLines();
int CameraDialogPreselected();

// ---- What the core told the device -------------------------------------------------------
// In order since sim::Reset: "watch" and "unwatch" (the list of cameras),
// "open <the mode's dialog line>", "play" and "close" (a capture).
std::vector<std::string> CameraActions();
// The number of the camera the last capture was opened from (-1 for the
// test pattern, or before any).
int CameraLastOpened();

// Waits until the core has acted on every report made so far.
void CameraSettle();

}  // namespace sim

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
#pragma once

#include <cstdint>

#include "mozeria.h"
#include "platform/win32.h"

namespace sim {

// After sim::Reset: no frame, format 320 x 240 at 30 frames per second,
// failures E_FAIL; the sources made before take no more frames.

// The format of the sources built from now on (any size).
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
// one the library understood, in a call not made to fail (empty before).
const char* CameraLastDocument();

}  // namespace sim

// The simulated camera library: tests set the format the camera reports and
// push the frames it delivers; everything happens at once, in memory.
//
// Each DSVL_VideoSource call is recorded under its own name (the constructor
// as "DSVL_VideoSource") and fails when sim::ShouldFail says so for that
// name. GetCurrentMediaFormat is recorded and switched as
// "GetCurrentMediaFormat" when it asks for the size only and as
// "GetCurrentMediaFormat+pixelFormat" when it also asks for the pixel format,
// so either query can be made to fail on its own.
//
// A source checks buffers out only after a successful BuildGraph,
// EnableMemoryBuffer and Run, and only once a frame has been pushed; at most
// maxClients checkouts are outstanding at once.
#pragma once

#include <cstdint>

#include "mozeria.h"
#include "platform/win32.h"

namespace sim {

// No frame, format 320 x 240 at 30 frames per second, nothing checked out,
// failures E_FAIL.
void CameraReset();

// What GetCurrentMediaFormat reports from now on (any size).
void CameraSetFormat(int32_t width, int32_t height, double framesPerSecond);

// Makes `bottomUp` the newest frame (as many words as the reported format
// has, bottom row first). The test keeps it alive; checkouts hand out this
// very pointer. Every push is a new sample for WaitForNextSample.
void CameraPushFrame(const Pixel32* bottomUp);

// What a call made to fail returns from now on (E_FAIL after CameraReset),
// e.g. DSVL_E_CANCELLED for a cancelled format dialog.
void CameraSetFailure(HRESULT result);

// Buffers checked out and not yet checked in, over every source.
int CameraCheckedOut();

// The document the last BuildGraphFromXMLString received (empty before).
const char* CameraLastDocument();

}  // namespace sim

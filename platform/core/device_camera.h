// What a device owes the core's camera library (core/dsvl_source.cpp): a
// capture source. It is built for a configuration, run, and from then on
// delivers frames into the source's pool (core::CaptureDeliver); it hears of
// each frame published and taken.
#pragma once

#include <cstdint>

#include "core_camera.h"
#include "dsvl_config.h"
#include "platform/win32.h"

namespace device {

struct CaptureSource;  // the device's own; never destroyed

struct CaptureFormat {
  int32_t width, height;  // of every frame delivered
  double framesPerSecond;
};

// Builds the capture that `config` asks for (read from `document`): picks the
// camera and its mode, the user choosing them in the format dialog when the
// configuration says so, and makes it ready to run, to deliver into `target`.
// S_OK with *source and *format set; DSVL_E_CANCELLED when the user cancelled
// the dialog; DSVL_E_CAMERA_REPORTED when the camera would not open and the
// user has been told why; E_FAIL otherwise.
HRESULT CaptureBuild(const char* document, const DsvlConfig& config, FrameTarget* target,
                     CaptureSource** source, CaptureFormat* format);

// Starts the frames flowing. S_OK, or DSVL_E_CAMERA_REPORTED when the camera
// would not start and the user has been told why.
HRESULT CaptureRun(CaptureSource* source);

// A frame has been stored in a source's pool; from the delivering thread.
void CaptureFramePublished();
// The calling thread has just checked out frame `number`, which arrived at
// `arrivedNs` (steady clock).
void CaptureFrameTaken(uint64_t number, int64_t arrivedNs);

// What a camera call returns that the device fails on purpose (CallFails).
HRESULT CaptureFailure();

}  // namespace device

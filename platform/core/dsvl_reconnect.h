// A running capture, watched: when it ends (core::CaptureEnded) the user is
// told once and the camera is let go, the last frame staying in the pool;
// when the same camera (dsvl_cameras.h) is listed again after that (a
// camera taken through a PipeWire node: as a PipeWire node again), the
// capture resumes in the same mode into the same pool, and the user is told
// it is back, or why it still will not start, in which case it is tried
// again the next time the camera appears. The test pattern is never watched
// for a return. The core's camera thread does all this, so a report never
// waits for it; one thread serves every watch.
#pragma once

#include <string>

#include "device.h"
#include "dsvl_cameras.h"

struct CaptureWatch;  // one per built source; never destroyed

// The watch for a capture a build opened (`camera` null for the test
// pattern). A camera's watch takes over the build's hold on the camera list
// (dsvl_cameras.h) and keeps it while it may still resume.
CaptureWatch* CaptureWatchMake(const CameraRef& camera, const CameraMode& mode, FrameTarget* target,
                               device::CaptureSource* capture);

// Starts the frames (device::CapturePlay). False, with the user told why and
// the capture closed, when it would not start; it is then never tried again.
bool CaptureWatchRun(CaptureWatch* watch);

// A camera was listed: a watch whose capture ended takes it as its return.
void CaptureWatchesSeeListed(const CameraRef& camera);

// Waits until no watch has anything left to do and the camera thread rests.
void CaptureWatchesSettle();

// Every watch made so far does nothing more (the simulated platform's reset).
void ForgetCaptureWatches();

// The camera: its source, two buffer-holding threads, and the grab of the
// newest frame into the camera image (slot 1).
#pragma once

// Brings the camera up and starts the holder threads; false at the first step
// that fails (nothing is undone).
bool CameraStart();

// After a failed CameraStart: what to tell the user ("the camera could not be
// started", or "no camera was chosen" when the format dialog was cancelled),
// or null when the camera library has already said why on standard error.
const char* CameraFailure();

// Replaces slot 1 with the mirrored top-left 320 x 240 of the newest frame,
// or leaves it untouched when no frame can be checked out.
void GrabFrame();

// The rate the camera reported at its start, in frames per second; 0 when
// it never started (no camera, or none chosen).
double CameraFramesPerSecond();

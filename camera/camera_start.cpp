// Bringing the camera up, and the two threads that keep its buffers cycling.
#include "camera/camera.h"
#include "camera/camera_state.h"
#include "mozeria.h"
#include "platform/win32.h"

static_assert(sizeof kCameraConfigDocument - 1 == 126, "the camera document is fixed");

CameraState cameraState;

namespace {
constexpr uintptr_t kHoldTimes[] = {30, 157};  // milliseconds, one per holder thread
}

DWORD WINAPI CameraHolderThread(LPVOID holdMilliseconds) {
  DWORD hold = (DWORD)(uintptr_t)holdMilliseconds;
  DSVL_VideoSource* source = cameraState.source;  // set before the threads start
  for (;;) {
    if (source->WaitForNextSample(-1) != 0) continue;
    MemoryBufferHandle handle;
    BYTE* pixels;
    if (FAILED(source->CheckoutMemoryBuffer(&handle, &pixels, nullptr, nullptr, nullptr, nullptr)))
      continue;
    Sleep(hold);
    source->CheckinMemoryBuffer(handle, false);
  }
}

// Each step that fails ends the start with false; nothing made so far is undone.
bool CameraStart() {
  CameraState& s = cameraState;
  CoInitialize(nullptr);
  s.source = new DSVL_VideoSource();
  if (FAILED(s.source->BuildGraphFromXMLString(kCameraConfigDocument))) return false;

  LONG width = 0, height = 0;
  if (FAILED(s.source->GetCurrentMediaFormat(&width, &height, &s.framesPerSecond, nullptr)))
    return false;
  s.frameWidth = width;
  s.frameHeight = height;
  // The grab crops 320 x 240 out of every frame; a smaller one would be read
  // outside its buffer.
  if (s.frameWidth < kCameraWidth || s.frameHeight < kCameraHeight) return false;

  _PIXELFORMAT pixelFormat;
  if (FAILED(s.source->GetCurrentMediaFormat(&width, &height, &s.framesPerSecond, &pixelFormat)))
    return false;
  if (FAILED(s.source->EnableMemoryBuffer(3, 3))) return false;
  if (FAILED(s.source->Run())) return false;

  for (uintptr_t hold : kHoldTimes)
    CreateThread(nullptr, 0, CameraHolderThread, (LPVOID)hold, 0, nullptr);
  return true;
}

// Bringing the camera up, and the two threads that keep its buffers cycling.
#include "camera/camera.h"
#include "camera/camera_state.h"
#include "mozeria.h"
#include "platform/win32.h"

static_assert(sizeof kCameraConfigDocument - 1 == 126, "the camera document is fixed");

DSVL_VideoSource* source = nullptr;
int32_t frameWidth = 0;
int32_t frameHeight = 0;
double framesPerSecond = 0;
MemoryBufferHandle grabHandle;
BYTE* grabPixels = nullptr;

namespace {
constexpr uintptr_t kHoldTimes[] = {30, 157};  // milliseconds, one per holder thread
}

DWORD WINAPI CameraHolderThread(LPVOID holdMilliseconds) {
  DWORD hold = (DWORD)(uintptr_t)holdMilliseconds;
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
  CoInitialize(nullptr);
  source = new DSVL_VideoSource();
  if (FAILED(source->BuildGraphFromXMLString(kCameraConfigDocument))) return false;

  LONG width = 0, height = 0;
  if (FAILED(source->GetCurrentMediaFormat(&width, &height, &framesPerSecond, nullptr)))
    return false;
  frameWidth = width;
  frameHeight = height;
  // The grab crops 320 x 240 out of every frame; a smaller one would be read
  // outside its buffer.
  if (frameWidth < kCameraWidth || frameHeight < kCameraHeight) return false;

  _PIXELFORMAT pixelFormat;
  if (FAILED(source->GetCurrentMediaFormat(&width, &height, &framesPerSecond, &pixelFormat)))
    return false;
  if (FAILED(source->EnableMemoryBuffer(3, 3))) return false;
  if (FAILED(source->Run())) return false;

  for (uintptr_t hold : kHoldTimes)
    CreateThread(nullptr, 0, CameraHolderThread, (LPVOID)hold, 0, nullptr);
  return true;
}

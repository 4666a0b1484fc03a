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

const char* failure = "the camera could not be started";

// Keeps what a failed step's result tells the user, and says the start failed.
bool Failed(HRESULT result) {
  failure = result == DSVL_E_CANCELLED         ? "no camera was chosen"
            : result == DSVL_E_CAMERA_REPORTED ? nullptr
                                               : "the camera could not be started";
  return false;
}
}  // namespace

const char* CameraFailure() { return failure; }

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
  HRESULT result = source->BuildGraphFromXMLString(kCameraConfigDocument);
  if (FAILED(result)) return Failed(result);

  LONG width = 0, height = 0;
  result = source->GetCurrentMediaFormat(&width, &height, &framesPerSecond, nullptr);
  if (FAILED(result)) return Failed(result);
  frameWidth = width;
  frameHeight = height;
  // The grab crops 320 x 240 out of every frame; a smaller one would be read
  // outside its buffer.
  if (frameWidth < kCameraWidth || frameHeight < kCameraHeight) return Failed(E_FAIL);

  _PIXELFORMAT pixelFormat;
  result = source->GetCurrentMediaFormat(&width, &height, &framesPerSecond, &pixelFormat);
  if (FAILED(result)) return Failed(result);
  result = source->EnableMemoryBuffer(3, 3);
  if (FAILED(result)) return Failed(result);
  result = source->Run();
  if (FAILED(result)) return Failed(result);

  for (uintptr_t hold : kHoldTimes)
    CreateThread(nullptr, 0, CameraHolderThread, (LPVOID)hold, 0, nullptr);
  return true;
}

// The grab of the newest camera frame into the camera image (slot 1). Its
// checkout raises the platform's frame signal (platform/core/frame_signal.h),
// by which the real present knows which frame the picture it shows comes from.
#include "camera/camera.h"
#include "camera/camera_crop.h"
#include "camera/camera_state.h"
#include "image/image_table.h"

void GrabFrame() {
  CameraState& s = cameraState;
  Pixel32* camera = ImageTable[kCameraSlot].pixels;
  // Without a started camera of at least the crop's size there is nothing to read.
  if (!s.source || !camera || s.frameWidth < kCameraWidth || s.frameHeight < kCameraHeight) return;
  if (FAILED(s.source->CheckoutMemoryBuffer(&s.grabHandle, &s.grabPixels, nullptr, nullptr,
                                            nullptr, nullptr)))
    return;
  CameraCropMirror(camera, reinterpret_cast<const Pixel32*>(s.grabPixels), s.frameWidth,
                   s.frameHeight);
  s.source->CheckinMemoryBuffer(s.grabHandle, false);
}

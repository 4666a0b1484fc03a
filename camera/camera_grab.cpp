// The grab of the newest camera frame into the camera image (slot 1).
#include "camera/camera.h"
#include "camera/camera_crop.h"
#include "camera/camera_state.h"
#include "image/image_table.h"

void GrabFrame() {
  Pixel32* camera = ImageTable[kCameraSlot].pixels;
  // Without a started camera of at least the crop's size there is nothing to read.
  if (!source || !camera || frameWidth < kCameraWidth || frameHeight < kCameraHeight) return;
  if (FAILED(source->CheckoutMemoryBuffer(&grabHandle, &grabPixels, nullptr, nullptr, nullptr,
                                          nullptr)))
    return;
  CameraCropMirror(camera, reinterpret_cast<const Pixel32*>(grabPixels), frameWidth, frameHeight);
  source->CheckinMemoryBuffer(grabHandle, false);
}

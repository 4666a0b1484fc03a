/*
 * Holds the word-by-word crop and the list of versions from which the first call picks the one
 * CameraCropMirror then jumps through.
 */
#include "camera/camera_crop.h"

#include <cstddef>

void CameraCropMirrorReference(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                               int32_t frameHeight) {
  for (int j = 0; j < kCameraHeight; ++j) {
    // For a 480-row frame, j = 0 reads row 479 and j = 239 row 240.
    const Pixel32* in = frame + (ptrdiff_t)(frameHeight - 1 - j) * frameWidth;
    Pixel32* out = camera + (ptrdiff_t)j * kCameraWidth;
    for (int k = 0; k < kCameraWidth; ++k) out[kCameraWidth - 1 - k] = in[k];
  }
}

KernelSets<CameraCropKernel> CameraCropKernels() {
  static const CameraCropKernel scalar{"scalar", 0, CameraCropMirrorReference};
  // Static because the returned KernelSets keeps only a pointer to this array.
  static const CameraCropKernel* const sets[] = {
      &scalar,
#if MOZERIA_X86_KERNELS
      &Sse2CameraCrop(),
#endif
  };
  return MakeKernelSets(sets);
}

const CameraCropKernel& ChosenCameraCrop() { return ChosenKernels<CameraCropKernels>(); }

void CameraCropMirror(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                      int32_t frameHeight) {
  ChosenCameraCrop().cropMirror(camera, frame, frameWidth, frameHeight);
}

#include "camera/camera_crop.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void CameraCropMirrorReference(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                               int32_t frameHeight) {
  for (int j = 0; j < kCameraHeight; ++j) {
    const Pixel32* in = frame + (ptrdiff_t)(frameHeight - 1 - j) * frameWidth;
    Pixel32* out = camera + (ptrdiff_t)j * kCameraWidth;
    for (int k = 0; k < kCameraWidth; ++k) out[kCameraWidth - 1 - k] = in[k];
  }
}

void CameraCropMirror(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                      int32_t frameHeight) {
#if defined(__SSE2__)
  static_assert(kCameraWidth % 4 == 0, "rows are whole groups of four words");
  // Four words at a time: words k..k+3 reversed land at 316-k..319-k.
  for (int j = 0; j < kCameraHeight; ++j) {
    const Pixel32* in = frame + (ptrdiff_t)(frameHeight - 1 - j) * frameWidth;
    Pixel32* out = camera + (ptrdiff_t)j * kCameraWidth;
    for (int k = 0; k < kCameraWidth; k += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
      v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kCameraWidth - 4 - k), v);
    }
  }
#else
  CameraCropMirrorReference(camera, frame, frameWidth, frameHeight);
#endif
}

// The crop on SSE2, which every x86-64 processor has: four words at a time,
// reversed in one shuffle.
#include <emmintrin.h>

#include <cstddef>

#include "camera/camera_crop.h"

namespace {

void CropMirror(Pixel32* camera, const Pixel32* frame, int32_t frameWidth, int32_t frameHeight) {
  static_assert(kCameraWidth % 4 == 0, "rows are whole groups of four words");
  // Words k..k+3 reversed land at 316-k..319-k.
  for (int j = 0; j < kCameraHeight; ++j) {
    const Pixel32* in = frame + (ptrdiff_t)(frameHeight - 1 - j) * frameWidth;
    Pixel32* out = camera + (ptrdiff_t)j * kCameraWidth;
    for (int k = 0; k < kCameraWidth; k += 4) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
      v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kCameraWidth - 4 - k), v);
    }
  }
}

}  // namespace

const CameraCropKernel& Sse2CameraCrop() {
  static const CameraCropKernel kernel{"sse2", kCpuSse2, CropMirror};
  return kernel;
}

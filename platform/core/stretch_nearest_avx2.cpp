// The stretch's gathering on AVX2, built with -mavx2 and run only where the
// processor has it: eight 4-byte pixels per gather. Pixels of 2 and 3 bytes
// are left to the scalar set (null here): a 4-byte gather at their last
// column would read past the row.
#include <immintrin.h>

#include <cstring>

#include "stretch_nearest.h"

namespace {

void Gather4(const uint8_t* row, const int32_t* columns, int count, uint8_t* out) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    const __m256i pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), at, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), pixels);
  }
  for (; i < count; ++i) std::memcpy(out + 4 * i, row + columns[i], 4);
}

// Constant-initialised, so that listing the set runs none of this file's
// code on a processor without AVX2.
const core::StretchKernels kAvx2{"avx2", kCpuSse2 | kCpuAvx2, nullptr, nullptr, Gather4};

}  // namespace

const core::StretchKernels& core::Avx2StretchKernels() { return kAvx2; }

// The nearest-pixel stretch of every present, one rule for the whole
// picture and any part of it: along each axis, destination pixel d (counted
// from the destination's edge) of a stretch of S source pixels onto D shows
// source pixel (step / 2 + d * step) >> 16, step = (S << 16) / D. These are
// the pixels SDL_BlitScaled picks, and they depend on nothing but the two
// lengths, so a part drawn alone is exactly that part of the whole, at any
// size: whole factors or not, larger or smaller.
//
// The drawing runs one destination row at a time: a row that shows the same
// source row as the one above is copied from it, any other is gathered
// through a table of the source pixel of each destination pixel, made once
// per drawing. The gathering has a scalar version and, on x86-64, an AVX2
// one (eight 4-byte or 2-byte pixels a time, each group picked out of the
// one load of the source pixels it shows), the fastest the processor has
// taken at the first use (cpu_features.h). Nothing allocates.
#pragma once

#include <cstdint>

#include "cpu_features.h"
#include "platform/win32.h"

namespace core {

struct StretchAxis {
  int64_t step;  // (S << 16) / D
  int sourceLength, destLength;
};
StretchAxis StretchAxisOf(int sourceLength, int destLength);

// The source pixel that destination pixel d shows, 0 <= d < destLength.
inline int StretchSourceOf(const StretchAxis& axis, int d) {
  return (int)((axis.step / 2 + (int64_t)d * axis.step) >> 16);
}

// The destination pixels [*first, *last) that show source pixels
// [from, to), all counted from the edges; empty (*first == *last) when none
// does (a stretch to fewer pixels skips some).
void StretchDestSpan(const StretchAxis& axis, int from, int to, int* first, int* last);

// Draws the part `clip` of the stretch of the source rectangle `from` onto
// the destination rectangle `to`: clip and to in the destination's
// coordinates, clip within to. Pixels of `bytesPerPixel` (2, 3 or 4) bytes,
// rows `sourcePitch` and `destPitch` bytes apart; the two images must not
// overlap. `columns` is room for clip's width of entries.
void StretchNearest(const uint8_t* source, int sourcePitch, const RECT& from, uint8_t* dest, int destPitch,
                    const RECT& to, const RECT& clip, int bytesPerPixel, int32_t* columns);

// One instruction set's version of the gathering of a row: out[i] = source
// pixel sourceOf[i] of `row`, for `count` pixels; sourceOf never decreases
// and stays below `rowPixels`, the pixels the row holds.
typedef void (*StretchGather)(const uint8_t* row, int rowPixels, const int32_t* sourceOf, int count,
                              uint8_t* out);
struct StretchKernels {
  const char* name;             // "scalar", "avx2"
  uint32_t needs;               // the CpuFeature bits it runs on
  StretchGather of2, of3, of4;  // by bytes per pixel; null: the scalar set's
};
const StretchKernels& ScalarStretchKernels();
const StretchKernels& Avx2StretchKernels();  // built where the x86 kernels are
KernelSets<StretchKernels> StretchKernelSets();
const StretchKernels& ChosenStretchKernels();

// StretchNearest with a given set, for the tests and the benchmarks.
void StretchNearestWith(const StretchKernels& kernels, const uint8_t* source, int sourcePitch,
                        const RECT& from, uint8_t* dest, int destPitch, const RECT& to, const RECT& clip,
                        int bytesPerPixel, int32_t* columns);

}  // namespace core

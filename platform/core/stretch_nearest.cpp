// The nearest-pixel stretch (stretch_nearest.h): the rule, the row loop and
// the scalar gathering.
#include "stretch_nearest.h"

#include <cstring>

namespace {

// Copying by memcpy asks no alignment of either image. The unnamed parameter is the row's pixel
// count, not needed here since only the listed pixels are read.
template <int kBytes>
void Gather(const uint8_t* row, int, const int32_t* sourceOf, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, out += kBytes)
    std::memcpy(out, row + (ptrdiff_t)sourceOf[i] * kBytes, kBytes);
}

// Needs d > 0. Any n at or below zero gives 0, since destination pixels count from 0.
int64_t CeilDivide(int64_t n, int64_t d) { return n <= 0 ? 0 : (n + d - 1) / d; }

}  // namespace

core::StretchAxis core::StretchAxisOf(int sourceLength, int destLength) {
  // Widened before the shift, as a length of 32768 or more shifted by 16 would overflow an int.
  // Stretching 4 onto 8 gives step 32768, so d = 0, 1, 2, 3 show source pixels 0, 0, 1, 1.
  const int64_t step = destLength > 0 ? ((int64_t)sourceLength << 16) / destLength : 0;
  // A step of at least 1 keeps StretchDestSpan from dividing by zero when a length is zero.
  return StretchAxis{step > 0 ? step : 1, sourceLength, destLength};
}

// Source pixel s is shown from the first d with step / 2 + d * step >= s << 16.
void core::StretchDestSpan(const StretchAxis& axis, int from, int to, int* first, int* last) {
  auto firstShowing = [&](int s) {
    // With 4 onto 8, s = 1 gives 49152 / 32768, rounded up to 2. With 8 onto 4, s = 0 and s = 1
    // both give 0, so source pixel 0 has an empty span.
    const int64_t d = CeilDivide(((int64_t)s << 16) - axis.step / 2, axis.step);
    return (int)(d < axis.destLength ? d : axis.destLength);
  };
  *first = firstShowing(from);
  *last = to > from ? firstShowing(to) : *first;
  if (*last < *first) *last = *first;
}

void core::StretchNearestWith(const StretchKernels& kernels, const uint8_t* source, int sourcePitch,
                              const RECT& from, uint8_t* dest, int destPitch, const RECT& to,
                              const RECT& clip, int bytesPerPixel, int32_t* columns) {
  const int width = clip.right - clip.left;
  if (width <= 0 || clip.bottom <= clip.top || bytesPerPixel < 2 || bytesPerPixel > 4) return;
  const StretchAxis across = StretchAxisOf(from.right - from.left, to.right - to.left);
  const StretchAxis down = StretchAxisOf(from.bottom - from.top, to.bottom - to.top);
  // Equal lengths make the step exactly 65536, so the columns are consecutive and one copy from
  // columns[0] serves the row.
  const bool sameWidth = across.sourceLength == across.destLength;
  // Counted from the left edge of `to`, not of clip, so a part picks the same pixels as the whole.
  // The entries are columns of the full source image.
  for (int i = 0; i < width; ++i) columns[i] = from.left + StretchSourceOf(across, clip.left - to.left + i);
  // A set without its own gathering for a pixel size takes the scalar one.
  const StretchKernels& scalar = ScalarStretchKernels();
  StretchGather gather = bytesPerPixel == 4 ? kernels.of4 : bytesPerPixel == 3 ? kernels.of3 : kernels.of2;
  // The AVX2 set, for one, leaves of3 null.
  if (!gather) gather = bytesPerPixel == 4 ? scalar.of4 : bytesPerPixel == 3 ? scalar.of3 : scalar.of2;
  const size_t rowBytes = (size_t)width * (size_t)bytesPerPixel;
  // Matches no source row, so the first row never copies from the null `above`.
  int previous = -1;
  const uint8_t* above = nullptr;
  for (int y = clip.top; y < clip.bottom; ++y) {
    const int sourceRow = from.top + StretchSourceOf(down, y - to.top);
    uint8_t* out = dest + (ptrdiff_t)y * destPitch + (ptrdiff_t)clip.left * bytesPerPixel;
    const uint8_t* row = source + (ptrdiff_t)sourceRow * sourcePitch;
    if (sourceRow == previous)
      std::memcpy(out, above, rowBytes);
    else if (sameWidth)
      std::memcpy(out, row + (ptrdiff_t)columns[0] * bytesPerPixel, rowBytes);
    else
      gather(row, from.right, columns, width, out);
    previous = sourceRow;
    above = out;
  }
}

const core::StretchKernels& core::ScalarStretchKernels() {
  static const StretchKernels kernels{"scalar", 0, Gather<2>, Gather<3>, Gather<4>};
  return kernels;
}

KernelSets<core::StretchKernels> core::StretchKernelSets() {
  static const StretchKernels* const sets[] = {
    &ScalarStretchKernels(),
#if MOZERIA_X86_KERNELS
    &Avx2StretchKernels(),
#endif
  };
  return MakeKernelSets(sets);
}

const core::StretchKernels& core::ChosenStretchKernels() { return ChosenKernels<StretchKernelSets>(); }

void core::StretchNearest(const uint8_t* source, int sourcePitch, const RECT& from, uint8_t* dest,
                          int destPitch, const RECT& to, const RECT& clip, int bytesPerPixel,
                          int32_t* columns) {
  StretchNearestWith(ChosenStretchKernels(), source, sourcePitch, from, dest, destPitch, to, clip,
                     bytesPerPixel, columns);
}

// Whether two icon sheets are the same picture: the same size, and every
// decoded sample within what JPEG leaves to a codec's version (its DCT and
// colour conversion may round each differently, by one or two). The bytes
// are not compared: another version of the JPEG library may code the same
// picture into other bytes.
//   same_sheet_pixels <made.jpg> <committed.jpg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/jpeg_loader.h"

namespace {
constexpr int kTolerance = 2;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same_sheet_pixels <made.jpg> <committed.jpg>\n");
    return 2;
  }
  int32_t width[2], height[2];
  uint8_t* rgb[2];
  for (int i = 0; i < 2; ++i) ReadJpegFile(argv[1 + i], &width[i], &height[i], &rgb[i]);
  if (width[0] != width[1] || height[0] != height[1]) {
    std::fprintf(stderr, "%s is %d x %d, %s is %d x %d\n", argv[1], (int)width[0], (int)height[0],
                 argv[2], (int)width[1], (int)height[1]);
    return 1;
  }
  const size_t samples = (size_t)width[0] * (size_t)height[0] * 3;
  int worst = 0;
  size_t worstAt = 0, differing = 0;
  for (size_t i = 0; i < samples; ++i) {
    const int d = std::abs((int)rgb[0][i] - (int)rgb[1][i]);
    if (d) ++differing;
    if (d > worst) worst = d, worstAt = i;
  }
  // The buffers are bottom-up: the row counted from the top is flipped back.
  const size_t pixel = worstAt / 3, stride = (size_t)width[0];
  std::printf("%zu of %zu samples differ, by at most %d (at x %zu, y %zu)\n", differing, samples,
              worst, pixel % stride, (size_t)height[0] - 1 - pixel / stride);
  std::free(rgb[0]);
  std::free(rgb[1]);
  return worst <= kTolerance ? 0 : 1;
}

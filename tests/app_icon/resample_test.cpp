// The icon's smaller and larger PNGs are area means of the drawn pixels: each
// new pixel is the alpha-weighted mean of the source area it covers, checked
// against the same mean taken in floating point, pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app_icon_design.h"
#include "icon_formats.h"

namespace {

uint32_t ExactMean(const std::vector<uint32_t>& pixels, int side, int size, int ox, int oy) {
  const double scale = (double)side / size;
  const double x0 = ox * scale, x1 = (ox + 1) * scale, y0 = oy * scale, y1 = (oy + 1) * scale;
  double alpha = 0, colour[3] = {0, 0, 0};
  for (int y = (int)y0; y < side && y < y1; ++y)
    for (int x = (int)x0; x < side && x < x1; ++x) {
      const double w = std::fmax(0, std::fmin(x1, x + 1.0) - std::fmax(x0, (double)x)) *
                       std::fmax(0, std::fmin(y1, y + 1.0) - std::fmax(y0, (double)y));
      const uint32_t p = pixels[(size_t)y * side + x];
      alpha += w * (p >> 24);
      for (int c = 0; c < 3; ++c) colour[c] += w * (p >> 24) * (p >> (16 - 8 * c) & 0xFF);
    }
  const uint32_t a = (uint32_t)std::lround(alpha / (scale * scale));
  if (a == 0) return 0;
  uint32_t word = a << 24;
  for (int c = 0; c < 3; ++c) word |= (uint32_t)std::lround(colour[c] / alpha) << (16 - 8 * c);
  return word;
}

// Within one step of 255 on each channel: the two roundings may differ at an
// exact half.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > 1) return false;
  return true;
}

// A small picture with every kind of pixel: opaque, clear and half-clear.
std::vector<uint32_t> Pattern(int side) {
  std::vector<uint32_t> p((size_t)side * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint32_t alpha = (x + y) % 3 == 0 ? 0 : (x * 7 + y) % 5 == 0 ? 0x80 : 0xFF;
      p[(size_t)y * side + x] = alpha << 24 | (uint32_t)(x * 37 % 256) << 16 | (uint32_t)(y * 53 % 256) << 8 | 0x40;
    }
  return p;
}

TEST(AppIconResample, EverySizeIsTheAreaMean) {
  struct Case {
    const char* picture;
    std::vector<uint32_t> pixels;
    int side;
  };
  const Case pictures[] = {{"icon", DrawAppIcon(), kAppIconSize}, {"pattern", Pattern(12), 12}};
  const int sizes[] = {1, 5, 16, 32, 48, 64, 128, 256};
  for (const Case& c : pictures)
    for (int size : sizes) {
      const std::vector<uint32_t> out = ResampleIcon(c.pixels, c.side, size);
      ASSERT_EQ(out.size(), (size_t)size * size);
      int wrong = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const uint32_t want = ExactMean(c.pixels, c.side, size, x, y);
          if (!Near(out[(size_t)y * size + x], want) && ++wrong <= 3)
            ADD_FAILURE() << c.picture << " at " << size << ": (" << x << "," << y << ") " << std::hex
                          << out[(size_t)y * size + x] << " not " << want;
        }
      EXPECT_EQ(wrong, 0) << c.picture << " at " << size;
    }
}

TEST(AppIconResample, WholeEnlargementsRepeatPixels) {
  const std::vector<uint32_t> icon = DrawAppIcon();
  for (int factor : {1, 2, 4}) {
    const int size = kAppIconSize * factor;
    const std::vector<uint32_t> out = ResampleIcon(icon, kAppIconSize, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(out[(size_t)y * size + x], icon[(size_t)(y / factor) * kAppIconSize + x / factor])
            << factor << "x at (" << x << "," << y << ")";
  }
}

}  // namespace

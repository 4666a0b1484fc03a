// Image files made at test time, in the formats the sheet maker reads:
// PNG, JPEG and BMP through gdk-pixbuf's own savers; icon files (several
// entries, bitmap or PNG), GIF animations and SVG drawings written byte by
// byte here, since gdk-pixbuf saves none of those.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// 0xAARRGGBB for pixel (x, y).
using PixelAt = std::function<uint32_t(int x, int y)>;

inline PixelAt Solid(uint32_t argb) {
  return [argb](int, int) { return argb; };
}

// "png", "jpeg" or "bmp" (the last two without alpha).
void WriteImage(const std::string& path, const char* type, int width, int height, const PixelAt& pixel);

struct IcoPicture {
  int size;      // square
  uint32_t argb;  // one colour all over
  bool png;      // stored as PNG data instead of a 32-bit bitmap
};
void WriteIco(const std::string& path, const std::vector<IcoPicture>& pictures);

// A 16 x 16 animation of one colour per frame.
void WriteGif(const std::string& path, const std::vector<uint32_t>& frameColours);

void WriteText(const std::string& path, const std::string& text);

// A folder made for one test, removed at the end.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  std::string path;
};

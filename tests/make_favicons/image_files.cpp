/*
 * Makes image files from colours the tests choose. MakePixbuf fills a pixbuf that WriteImage saves
 * straight to disk and PngBytes encodes in memory. WriteIco and WriteGif gather a whole file in a
 * byte vector, with Le16 and Le32 for the little-endian fields, and WriteBytes puts it on disk in
 * one go. TempFolder gives such files a place and removes it with all they hold when it goes out
 * of scope.
 */
#include "image_files.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The caller owns the pixbuf and must unref it. `pixel` is asked once per position, row by row
// from the top left.
GdkPixbuf* MakePixbuf(int width, int height, bool alpha, const PixelAt& pixel) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  // Rows may be padded, so the stride comes from the pixbuf: 5 RGB pixels take 15 bytes, yet the
  // next row can start at 16.
  const int stride = gdk_pixbuf_get_rowstride(p), channels = alpha ? 4 : 3;
  guchar* data = gdk_pixbuf_get_pixels(p);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixel(x, y);
      guchar* q = data + (size_t)y * stride + (size_t)x * channels;
      // 0x80102030 is stored as 10 20 30, then 80 when there is alpha.
      q[0] = (guchar)(c >> 16), q[1] = (guchar)(c >> 8), q[2] = (guchar)c;
      if (alpha) q[3] = (guchar)(c >> 24);
    }
  return p;
}

void Le16(std::vector<uint8_t>* v, unsigned x) {
  v->push_back((uint8_t)x);
  v->push_back((uint8_t)(x >> 8));
}
void Le32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v->push_back((uint8_t)(x >> (8 * i)));
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A 32-bit bitmap as an icon entry holds it: the header gives twice the
// height (picture and mask), rows bottom-up, then an all-clear AND mask.
std::vector<uint8_t> IcoBitmap(int size, uint32_t argb) {
  std::vector<uint8_t> d;
  // The header gives its own length, 40 bytes: this field, two sizes, two 16-bit fields (planes
  // and bits per pixel) and the six zeros below, 4 + 8 + 4 + 24.
  Le32(&d, 40);
  Le32(&d, (uint32_t)size);
  Le32(&d, (uint32_t)(2 * size));
  Le16(&d, 1);
  Le16(&d, 32);
  for (int i = 0; i < 6; ++i) Le32(&d, 0);
  for (int i = 0; i < size * size; ++i) Le32(&d, argb);
  // Mask rows have one bit per pixel, padded to 4 bytes: size 16 adds 4 * 16 = 64 bytes, size 48
  // adds 8 * 48 = 384.
  d.resize(d.size() + (size_t)((size + 31) / 32) * 4 * size, 0);
  return d;
}

std::vector<uint8_t> PngBytes(int size, uint32_t argb) {
  GdkPixbuf* p = MakePixbuf(size, size, true, Solid(argb));
  gchar* buffer = nullptr;
  gsize length = 0;
  gdk_pixbuf_save_to_buffer(p, &buffer, &length, "png", nullptr, nullptr);
  // Copied out before GLib's buffer is freed.
  std::vector<uint8_t> bytes(buffer, buffer + length);
  g_free(buffer);
  g_object_unref(p);
  return bytes;
}

}  // namespace

void WriteImage(const std::string& path, const char* type, int width, int height, const PixelAt& pixel) {
  GdkPixbuf* p = MakePixbuf(width, height, std::string(type) == "png", pixel);
  gdk_pixbuf_save(p, path.c_str(), type, nullptr, nullptr);
  g_object_unref(p);
}

void WriteIco(const std::string& path, const std::vector<IcoPicture>& pictures) {
  std::vector<std::vector<uint8_t>> data;
  // All pictures are encoded first, because the directory written before them states each one's
  // length and offset.
  for (const IcoPicture& p : pictures) data.push_back(p.png ? PngBytes(p.size, p.argb) : IcoBitmap(p.size, p.argb));
  std::vector<uint8_t> file;
  Le16(&file, 0);
  Le16(&file, 1);
  Le16(&file, (unsigned)pictures.size());
  // Data begins after the 6-byte header and 16 bytes per entry: with two pictures the first lies
  // at 38.
  uint32_t offset = 6 + 16 * (uint32_t)pictures.size();
  for (size_t i = 0; i < pictures.size(); ++i) {
    file.push_back((uint8_t)(pictures[i].size & 0xFF));  // 256 is written as 0
    file.push_back((uint8_t)(pictures[i].size & 0xFF));
    file.push_back(0);
    file.push_back(0);
    Le16(&file, 1);
    Le16(&file, 32);
    Le32(&file, (uint32_t)data[i].size());
    Le32(&file, offset);
    offset += (uint32_t)data[i].size();
  }
  // The same order as the directory, or the offsets would point at the wrong picture.
  for (const auto& d : data) file.insert(file.end(), d.begin(), d.end());
  WriteBytes(path, file);
}

void WriteGif(const std::string& path, const std::vector<uint32_t>& frameColours) {
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(&f, 16);
  Le16(&f, 16);
  f.push_back(0x81);  // a global colour table of 4 entries
  f.push_back(0);
  f.push_back(0);
  for (int i = 0; i < 4; ++i) {
    // Colours not given are black. A frame's number is also its pixel value, so the four entries
    // serve frames 0 to 3.
    const uint32_t c = i < (int)frameColours.size() ? frameColours[i] : 0;
    f.push_back((uint8_t)(c >> 16));
    f.push_back((uint8_t)(c >> 8));
    f.push_back((uint8_t)c);
  }
  for (size_t frame = 0; frame < frameColours.size(); ++frame) {
    const uint8_t control[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};  // 0.1 s per frame
    f.insert(f.end(), control, control + sizeof control);
    f.push_back(0x2C);
    for (int i = 0; i < 4; ++i) Le16(&f, 0);
    // Left, top, width and height were just added as zeros; these set the low bytes of the last
    // two.
    f[f.size() - 4] = 16;  // width
    f[f.size() - 2] = 16;  // height
    f.push_back(0);
    // LZW with 2-bit pixels: 3-bit codes, a clear code (4) before every two
    // pixels so that the table never grows to 4-bit codes; end code 5.
    f.push_back(2);
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up: 4, 1, 1 gives 4 + 8 + 64 = 0x4C, with one bit
    // carried into the next byte.
    auto emit = [&](unsigned code) {
      bits |= code << count;
      count += 3;
      while (count >= 8) {
        packed.push_back((uint8_t)bits);
        bits >>= 8;
        count -= 8;
      }
    };
    for (int p = 0; p < 256; p += 2) {
      emit(4);
      emit((unsigned)frame);
      emit((unsigned)frame);
    }
    emit(5);
    if (count) packed.push_back((uint8_t)bits);
    // GIF data comes in sub-blocks of at most 255 bytes, each after its length; the zero after the
    // loop ends them.
    for (size_t at = 0; at < packed.size(); at += 255) {
      const size_t n = std::min((size_t)255, packed.size() - at);
      f.push_back((uint8_t)n);
      f.insert(f.end(), packed.begin() + (long)at, packed.begin() + (long)(at + n));
    }
    f.push_back(0);
  }
  f.push_back(0x3B);
  WriteBytes(path, f);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TempFolder::TempFolder() {
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/mozeria-icons-XXXXXX";
  path = mkdtemp(pattern) ? pattern : "/nonexistent";
}

TempFolder::~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }

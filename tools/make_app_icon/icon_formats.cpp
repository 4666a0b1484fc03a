/*
 * Turns a square of 0xAARRGGBB words into other sizes and file forms, all in memory; nothing here
 * opens a file. Resampling gives words of the same layout, so its result can go straight to the
 * PNG encoder, while the SVG and header writers build text from the words they are given. The
 * functions share no state, and each trusts that the vector holds as many pixels as the side
 * passed with it says.
 */
#include "icon_formats.h"

#include <png.h>

#include <cstdio>
#include <map>

std::vector<uint32_t> ResampleIcon(const std::vector<uint32_t>& pixels, int side, int size) {
  // In units of 1 / (side * size) of the icon's width, source pixel i spans
  // [i * size, (i + 1) * size) and new pixel o spans [o * side, (o + 1) * side).
  auto overlap = [&](int o, int i) {
    // With side 64 and size 48, new pixel 1 spans [64, 128); source pixels 1, [48, 96), and 2,
    // [96, 144), each overlap it by 32.
    const int lo = o * side > i * size ? o * side : i * size;
    const int hi = (o + 1) * side < (i + 1) * size ? (o + 1) * side : (i + 1) * size;
    return hi > lo ? (uint64_t)(hi - lo) : 0;
  };
  std::vector<uint32_t> out((size_t)size * size);
  // The weights of one new pixel add up to side along each axis, so to side * side over both.
  const uint64_t area = (uint64_t)side * side;
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      uint64_t sum[4] = {0, 0, 0, 0};  // alpha, then red, green, blue times alpha
      // Both loops start at the source pixel holding the new pixel's first edge and stop at the
      // first one wholly past its last edge.
      for (int iy = oy * side / size; iy < side && iy * size < (oy + 1) * side; ++iy)
        for (int ix = ox * side / size; ix < side && ix * size < (ox + 1) * side; ++ix) {
          const uint64_t weight = overlap(ox, ix) * overlap(oy, iy);
          const uint32_t p = pixels[(size_t)iy * side + ix];
          const uint64_t a = p >> 24;
          sum[0] += weight * a;
          for (int c = 1; c < 4; ++c) sum[c] += weight * a * (p >> (24 - 8 * c) & 0xFF);
        }
      // Adding half the divisor rounds to the nearest value instead of down.
      const uint32_t a = (uint32_t)((sum[0] + area / 2) / area);
      uint32_t word = a << 24;
      // Dividing by the summed alpha rather than the area keeps clear pixels from darkening the
      // colour at the rounded corners; a sum of zero has no colour and can't be divided by.
      if (sum[0])
        for (int c = 1; c < 4; ++c) word |= (uint32_t)((sum[c] + sum[0] / 2) / sum[0]) << (24 - 8 * c);
      // A faint alpha can round to 0 while its colour does not, so the whole word is cleared.
      out[(size_t)oy * size + ox] = a ? word : 0;
    }
  return out;
}

namespace {

// libpng's output, kept in memory.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}
void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> PngOfIcon(const std::vector<uint32_t>& pixels, int size) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> rows((size_t)size * size * 4);
  // libpng reports an error by jumping back here with a nonzero value, which leads to the else
  // branch. The vectors are built before this point, so they outlive the jump.
  if (png && info && !setjmp(png_jmpbuf(png))) {
    // PNG wants the bytes as red, green, blue, alpha: shifts of 16, 8, 0 and 24.
    for (size_t i = 0; i < (size_t)size * size; ++i)
      for (int c = 0; c < 4; ++c) rows[i * 4 + c] = (png_byte)(pixels[i] >> (c == 3 ? 24 : 16 - 8 * c));
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, (png_uint_32)size, (png_uint_32)size, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rows[(size_t)y * size * 4]);
    png_write_end(png, nullptr);
  } else {
    bytes.clear();  // out of memory part-way: no file rather than half of one
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return bytes;
}

std::string SvgOfIcon(const std::vector<uint32_t>& pixels, int side) {
  // Runs of one colour along each row, grouped by colour in a fixed order.
  std::map<uint32_t, std::string> paths;
  char step[64];
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side;) {
      const uint32_t p = pixels[(size_t)y * side + x];
      int end = x + 1;
      while (end < side && pixels[(size_t)y * side + end] == p) ++end;
      if (p >> 24) {
        // A run from x = 3 up to 7 in row 2 becomes "M3 2h4v1h-4z", a closed box 4 wide and 1
        // high.
        std::snprintf(step, sizeof step, "M%d %dh%dv1h-%dz", x, y, end - x, end - x);
        paths[p] += step;
      }
      x = end;
    }
  std::string svg;
  std::snprintf(step, sizeof step, "%d", side);
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::string(step) + "\" height=\"" + step +
         "\" viewBox=\"0 0 " + step + " " + step + "\" shape-rendering=\"crispEdges\">\n";
  for (const auto& [colour, d] : paths) {
    char fill[48];
    std::snprintf(fill, sizeof fill, "<path fill=\"#%06x\"", colour & 0xFFFFFF);
    svg += fill;
    // The fill holds only the colour, so partial alpha needs an attribute of its own.
    if ((colour >> 24) != 0xFF) {
      std::snprintf(fill, sizeof fill, " fill-opacity=\"%.3f\"", (colour >> 24) / 255.0);
      svg += fill;
    }
    svg += " d=\"" + d + "\"/>\n";
  }
  return svg + "</svg>\n";
}

std::string HeaderOfIcon(const std::vector<uint32_t>& pixels, int side) {
  char line[32];
  std::snprintf(line, sizeof line, "%d", side);
  std::string h =
      "// The program's icon, made by tools/make_app_icon as the program is built:\n"
      "// Pixel32 words 0xAARRGGBB, top row first.\n"
      "#pragma once\n\n#include <cstdint>\n\n"
      "constexpr int kProgramIconSize = " + std::string(line) + ";\n"
      "constexpr uint32_t kProgramIcon[kProgramIconSize * kProgramIconSize] = {\n";
  // Eight words a line: the first takes the indent, the eighth the line break.
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::snprintf(line, sizeof line, "%s0x%08X,", i % 8 ? " " : "    ", pixels[i]);
    h += line;
    if (i % 8 == 7) h += "\n";
  }
  return h + "};\n";
}

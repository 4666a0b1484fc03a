// Small JPEG files made at test time with the library's own compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

struct JpegFixture {
  int width;
  int height;
  int components;          // 1 grey, 3 colour, 4 CMYK
  J_COLOR_SPACE input;     // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
  J_COLOR_SPACE coded;     // colour space inside the file
  bool progressive;
  int quality;
};

// Encodes `samples` (width * height * components bytes, top row first) with
// no chroma subsampling.
std::vector<uint8_t> EncodeJpeg(const JpegFixture& fixture, const std::vector<uint8_t>& samples);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Offset of the n-th (0-based) occurrence of marker 0xFF `code`, or -1.
long FindMarker(const std::vector<uint8_t>& bytes, uint8_t code, int n);

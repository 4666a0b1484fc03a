// The sheet through the JPEG library, in memory: how the icons will look
// after the program has decoded the file.
#pragma once

#include <cstdint>
#include <vector>

// High quality: the icons are small and their colours must come back close.
constexpr int kSheetQuality = 95;

// Baseline JPEG, no chroma subsampling (4:4:4), optimised Huffman tables, the
// library's accurate integer DCT. `rgb` is width * height * 3 bytes, top row first.
std::vector<uint8_t> EncodeSheet(const std::vector<uint8_t>& rgb, int width, int height, int quality);

// Decodes with the library's defaults, as the program does, to RGB top row first.
std::vector<uint8_t> DecodeSheet(const std::vector<uint8_t>& jpeg, int* width, int* height);

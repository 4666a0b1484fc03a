// The icon sheet loader: a JPEG file decoded into an image slot.
#pragma once

#include <cstdint>

// The loader's line for a file it cannot open, as a format for its path
// (without a line end): the sheet search says it the same way.
constexpr char kCannotOpenLine[] = "can't open \"%s\" for reading";

// Decodes the whole file into a new buffer of width * height * 3 bytes, red,
// green, blue, stored bottom-up (the file's top scanline is the last row).
// The caller releases the buffer with free(). Returns only on success; any
// failure writes one line on standard error and ends the process, status 1.
void ReadJpegFile(const char* path, int32_t* width, int32_t* height, uint8_t** rgb);

// Loads the file into slot `index`, top-down, every fourth byte 0xFF.
void ImageSlotLoadJpeg(const char* path, int32_t index);

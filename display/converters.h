// Row converters from Pixel32 to the eight screen pixel formats we support,
// and the choice among them by a format description.
#pragma once

#include <cstdint>

#include "mozeria.h"

// Converts `count` source pixels into `count` output pixels written back to
// back from `destination` (4, 3 or 2 bytes each). Touches no byte outside the
// output; neither address needs any alignment.
typedef void (*PixelConverter)(const Pixel32* source, void* destination, int32_t count);

// The converter for a format (bits per pixel and the three channel masks), or
// null when no row of the table matches all four values.
PixelConverter SelectConverter(uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                               uint32_t blueMask);

// The eight converters. Each runs the fastest version this processor has
// (see converters_variants.h), chosen once, at the first conversion.
void ConvertCopy32(const Pixel32* source, void* destination, int32_t count);   // B G R A
void ConvertSwap32(const Pixel32* source, void* destination, int32_t count);   // R G B 0
void Convert24(const Pixel32* source, void* destination, int32_t count);       // B G R
void Convert24Swap(const Pixel32* source, void* destination, int32_t count);   // R G B
void Convert565(const Pixel32* source, void* destination, int32_t count);      // RRRRRGGGGGGBBBBB
void Convert565Swap(const Pixel32* source, void* destination, int32_t count);  // BBBBBGGGGGGRRRRR
void Convert555(const Pixel32* source, void* destination, int32_t count);      // 0RRRRRGGGGGBBBBB
void Convert555Swap(const Pixel32* source, void* destination, int32_t count);  // 0BBBBBGGGGGRRRRR

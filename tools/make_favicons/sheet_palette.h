// The icon averages the program will measure from a sheet in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "mosaic/mosaic.h"

// Decodes the JPEG with the library's defaults, as the program's loader does,
// into the sheet's slot and measures it with BuildIconPalette itself. The
// sheet must be at least 1024 x 80; the slot is empty again afterwards.
IconPalette PaletteOfSheet(const std::vector<uint8_t>& jpeg);

// The plain scalar mosaic, kept beside the fast one as the reference the
// tests and the benchmark compare against.
#pragma once

#include "mosaic/mosaic.h"

// Nearest icon to a block average: icons 1 to 319 in ascending order, the
// best distance starting at 1,000,000,000, strictly smaller wins.
int NearestIconReference(const IconPalette& palette, int32_t red, int32_t green, int32_t blue);

// The whole compose, one block at a time, with plain integer code.
void ComposeMosaicReference();

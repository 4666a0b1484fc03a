// The interchangeable versions of the eight converters: one on portable
// 64-bit words, and on x86-64 one on SSE2 (every such processor has it), one
// on SSSE3 (SSE2 with a byte shuffle for the byte-moving formats) and one on
// AVX2. The exported Convert* functions run the best version for this
// processor, chosen once while the program starts; the tests and the
// benchmark reach every version through here. All versions write the same
// bytes as the references in converters_reference.h.
#pragma once

#include "display/converters.h"

// A Pixel32 in memory is B, G, R, fourth byte, and 16-bit output words go low
// byte first: the word loads and stores of the fast versions rely on a
// little-endian processor.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian processors only");

struct ConverterSet {
  const char* name;
  PixelConverter copy32, swap32, convert24, convert24Swap;
  PixelConverter convert565, convert565Swap, convert555, convert555Swap;
};

// Runs on any little-endian processor; built on x86-64 too, so it is tested.
const ConverterSet& PortableConverters();
#if defined(__x86_64__)
const ConverterSet& Sse2Converters();
const ConverterSet& Ssse3Converters();  // only for processors with SSSE3
const ConverterSet& Avx2Converters();   // only for processors with AVX2
bool ProcessorHasSsse3();
bool ProcessorHasAvx2();
#endif
// The version the Convert* functions run.
const ConverterSet& ChosenConverters();

// The interchangeable versions of the eight converters: one on portable
// 64-bit words (any processor), and on x86-64 one on SSE2 (every such
// processor has it) and one on AVX2. The exported Convert* functions run the
// fastest version this processor has, chosen at the first conversion; the
// tests and the benchmark reach every version through ConverterSets(). All
// versions write the same bytes as the references in converters_reference.h.
#pragma once

#include "cpu_features.h"
#include "display/converters.h"

// A Pixel32 in memory is B, G, R, fourth byte, and 16-bit output words go low
// byte first: the word loads and stores of every version rely on a
// little-endian processor.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian processors only");

struct ConverterSet {
  const char* name;  // "portable64", "sse2", "avx2"
  uint32_t needs;    // the CpuFeature bits it runs on
  PixelConverter copy32, swap32, convert24, convert24Swap;
  PixelConverter convert565, convert565Swap, convert555, convert555Swap;
};

const ConverterSet& PortableConverters();  // any little-endian processor
// Built where the x86 kernels are (cmake/kernels.cmake); reach them through
// ConverterSets().
const ConverterSet& Sse2Converters();  // every x86-64 processor
const ConverterSet& Avx2Converters();  // only for processors with AVX2

// Every version this build holds, portable first, the fastest last.
KernelSets<ConverterSet> ConverterSets();

// The version the Convert* functions run: the fastest this processor has,
// chosen at the first call and never again.
const ConverterSet& ChosenConverters();

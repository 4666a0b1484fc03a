// The exported converters: each runs the version chosen for this processor.
// The choice is made once, while the program starts, and never changes; each
// Convert* is a single jump through it.
#include "display/converters_variants.h"

namespace {

const ConverterSet& ChooseConverters() {
#if defined(__x86_64__)
  if (ProcessorHasAvx2()) return Avx2Converters();
  if (ProcessorHasSsse3()) return Ssse3Converters();
  return Sse2Converters();
#else
  return PortableConverters();
#endif
}

// Made before any other start-up code of the program runs (those have the
// default, later priority), so that even that code may convert pixels.
const ConverterSet kChosen __attribute__((init_priority(101))) = ChooseConverters();

}  // namespace

#if defined(__x86_64__)
// The checks may run before the compiler runtime's own start-up code, hence
// the explicit initialisation.
bool ProcessorHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}
bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

const ConverterSet& ChosenConverters() { return kChosen; }

void ConvertCopy32(const Pixel32* s, void* d, int32_t n) { kChosen.copy32(s, d, n); }
void ConvertSwap32(const Pixel32* s, void* d, int32_t n) { kChosen.swap32(s, d, n); }
void Convert24(const Pixel32* s, void* d, int32_t n) { kChosen.convert24(s, d, n); }
void Convert24Swap(const Pixel32* s, void* d, int32_t n) { kChosen.convert24Swap(s, d, n); }
void Convert565(const Pixel32* s, void* d, int32_t n) { kChosen.convert565(s, d, n); }
void Convert565Swap(const Pixel32* s, void* d, int32_t n) { kChosen.convert565Swap(s, d, n); }
void Convert555(const Pixel32* s, void* d, int32_t n) { kChosen.convert555(s, d, n); }
void Convert555Swap(const Pixel32* s, void* d, int32_t n) { kChosen.convert555Swap(s, d, n); }

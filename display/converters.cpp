// The exported converters: each runs the version chosen for this processor.
// The portable version comes first, replaced by the fastest this processor
// runs at the first conversion (which may come before main), and never
// changes after; each Convert* is a single jump through it.
#include "display/converters_variants.h"

KernelSets<ConverterSet> ConverterSets() {
  static const ConverterSet* const sets[] = {
      &PortableConverters(),
#if MOZERIA_X86_KERNELS
      &Sse2Converters(),
      &Avx2Converters(),
#endif
  };
  return MakeKernelSets(sets);
}

const ConverterSet& ChosenConverters() { return ChosenKernels<ConverterSets>(); }

void ConvertCopy32(const Pixel32* s, void* d, int32_t n) { ChosenConverters().copy32(s, d, n); }
void ConvertSwap32(const Pixel32* s, void* d, int32_t n) { ChosenConverters().swap32(s, d, n); }
void Convert24(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert24(s, d, n); }
void Convert24Swap(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert24Swap(s, d, n); }
void Convert565(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert565(s, d, n); }
void Convert565Swap(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert565Swap(s, d, n); }
void Convert555(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert555(s, d, n); }
void Convert555Swap(const Pixel32* s, void* d, int32_t n) { ChosenConverters().convert555Swap(s, d, n); }

// Shipped converters. For now they are the reference versions.
#include "display/converters.h"
#include "display/converters_reference.h"

void ConvertCopy32(const Pixel32* s, void* d, int32_t n) { ReferenceCopy32(s, d, n); }
void ConvertSwap32(const Pixel32* s, void* d, int32_t n) { ReferenceSwap32(s, d, n); }
void Convert24(const Pixel32* s, void* d, int32_t n) { Reference24(s, d, n); }
void Convert24Swap(const Pixel32* s, void* d, int32_t n) { Reference24Swap(s, d, n); }
void Convert565(const Pixel32* s, void* d, int32_t n) { Reference565(s, d, n); }
void Convert565Swap(const Pixel32* s, void* d, int32_t n) { Reference565Swap(s, d, n); }
void Convert555(const Pixel32* s, void* d, int32_t n) { Reference555(s, d, n); }
void Convert555Swap(const Pixel32* s, void* d, int32_t n) { Reference555Swap(s, d, n); }

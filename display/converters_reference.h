// Plain one-pixel-at-a-time versions of the eight converters: the reference
// that the fast paths are tested and measured against.
#pragma once

#include "display/converters.h"

void ReferenceCopy32(const Pixel32* source, void* destination, int32_t count);
void ReferenceSwap32(const Pixel32* source, void* destination, int32_t count);
void Reference24(const Pixel32* source, void* destination, int32_t count);
void Reference24Swap(const Pixel32* source, void* destination, int32_t count);
void Reference565(const Pixel32* source, void* destination, int32_t count);
void Reference565Swap(const Pixel32* source, void* destination, int32_t count);
void Reference555(const Pixel32* source, void* destination, int32_t count);
void Reference555Swap(const Pixel32* source, void* destination, int32_t count);

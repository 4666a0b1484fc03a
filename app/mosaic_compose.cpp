// Shipped compose: the fastest path the processor runs, chosen once.
#include "app/mosaic.h"
#include "app/mosaic_fast.h"

namespace {
void (*composePath)() = ComposeMosaicSse2;
}

bool MosaicCpuHasAvx2() { return __builtin_cpu_supports("avx2"); }

void MosaicSelectPath() { composePath = MosaicCpuHasAvx2() ? ComposeMosaicAvx2 : ComposeMosaicSse2; }

const char* MosaicPathName() { return composePath == ComposeMosaicAvx2 ? "avx2" : "sse2"; }

void ComposeMosaic() { composePath(); }

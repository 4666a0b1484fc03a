// The grab's copy: the top-left 320 x 240 of a bottom-up frame, turned
// top-down and mirrored left to right.
#pragma once

#include <cstdint>

#include "cpu_features.h"
#include "mozeria.h"

// camera[j * 320 + 319 - k] = frame[(frameHeight - 1 - j) * frameWidth + k]
// for rows j < 240 and columns k < 320, whole words. The frame must be at
// least 320 x 240. Runs ChosenCameraCrop().
void CameraCropMirror(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                      int32_t frameHeight);

// The same, one word at a time: the scalar version, which any processor
// runs, and the reference the others are held to.
void CameraCropMirrorReference(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                               int32_t frameHeight);

// One instruction set's version of the crop.
struct CameraCropKernel {
  const char* name;  // "scalar", "sse2"
  uint32_t needs;    // the CpuFeature bits it runs on
  void (*cropMirror)(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                     int32_t frameHeight);
};

// Built where the x86 kernels are (cmake/kernels.cmake); reach it through
// CameraCropKernels().
const CameraCropKernel& Sse2CameraCrop();

// Every version this build holds, scalar first, the fastest last.
KernelSets<CameraCropKernel> CameraCropKernels();

// The version CameraCropMirror runs: the fastest this processor has, chosen
// at the first call and never again.
const CameraCropKernel& ChosenCameraCrop();

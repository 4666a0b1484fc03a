#include "cpu_features.h"

uint32_t CpuFeaturesPresent() {
#if defined(__x86_64__)
  // The compiler runtime's own probe (cpuid, and xgetbv for the registers
  // the system saves). The explicit initialisation lets this run before the
  // runtime's start-up code has, as a first use before main may.
  __builtin_cpu_init();
  uint32_t present = 0;
  if (__builtin_cpu_supports("sse2")) present |= kCpuSse2;
  if (__builtin_cpu_supports("avx2")) present |= kCpuAvx2;
  return present;
#else
  return 0;
#endif
}

// What the processor offers the fast kernels, asked in one place (here), and
// the one rule by which the mosaic, the converters, the camera crop and the
// presents' stretch pick their kernels: the scalar set first, replaced by
// the fastest set whose instruction sets this processor has, once, at the
// module's first use.
#pragma once

#include <cstdint>

// Instruction sets a kernel set may need, as bits.
enum CpuFeature : uint32_t {
  kCpuSse2 = 1u << 0,
  kCpuAvx2 = 1u << 1,
};

// The CpuFeature bits of this processor: those it has and the system lets
// programs use (AVX2 only where the system saves the 256-bit registers).
// None off x86-64.
uint32_t CpuFeaturesPresent();

// True when this processor has every feature in `needs`.
inline bool CpuRuns(uint32_t needs) { return (needs & ~CpuFeaturesPresent()) == 0; }

// A module's kernel sets, each a struct with `name` and `needs` (CpuFeature
// bits): the scalar set first (needs 0, runs anywhere), then the fast sets
// this build holds, each faster than the one before.
template <typename Set>
struct KernelSets {
  const Set* const* sets;
  int count;

  const Set* const* begin() const { return sets; }
  const Set* const* end() const { return sets + count; }

  // The last set whose needs are all in `present`; the scalar one at least.
  const Set& Fastest(uint32_t present) const {
    const Set* chosen = sets[0];
    for (int i = 1; i < count; ++i)
      if ((sets[i]->needs & ~present) == 0) chosen = sets[i];
    return *chosen;
  }
};

template <typename Set, int count>
KernelSets<Set> MakeKernelSets(const Set* const (&sets)[count]) {
  return {sets, count};
}

// The set a module runs, for its list of sets `list` (a function returning
// KernelSets): the fastest this processor has, chosen at the first call
// (which may come before main; the choice is thread-safe) and never again.
template <auto list>
const auto& ChosenKernels() {
  static const auto& chosen = list().Fastest(CpuFeaturesPresent());
  return chosen;
}

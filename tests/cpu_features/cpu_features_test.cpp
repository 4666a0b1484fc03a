// The processor's features as the kernels see them, the rule that picks a
// kernel set, and each module's sets: scalar first, the fast ones only where
// the build has them, the fastest this processor runs shipped.
#include "cpu_features.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "camera/camera_crop.h"
#include "display/converters_variants.h"
#include "mosaic/mosaic_fast.h"

namespace {

struct FakeSet {
  const char* name;
  uint32_t needs;
};

TEST(KernelSets, FastestIsTheLastWhoseNeedsArePresent) {
  const FakeSet scalar{"scalar", 0}, sse2{"sse2", kCpuSse2}, avx2{"avx2", kCpuSse2 | kCpuAvx2};
  const FakeSet* const all[] = {&scalar, &sse2, &avx2};
  const FakeSet* const scalarOnly[] = {&scalar};
  struct Case {
    KernelSets<FakeSet> sets;
    uint32_t present;
    const char* expected;
  };
  const Case cases[] = {
      {MakeKernelSets(all), 0, "scalar"},
      {MakeKernelSets(all), kCpuSse2, "sse2"},
      {MakeKernelSets(all), kCpuSse2 | kCpuAvx2, "avx2"},
      {MakeKernelSets(all), kCpuAvx2, "scalar"},  // AVX2's set needs SSE2 too
      {MakeKernelSets(all), kCpuSse2 | 1u << 7, "sse2"},  // a feature no set needs
      {MakeKernelSets(scalarOnly), kCpuSse2 | kCpuAvx2, "scalar"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.sets.Fastest(c.present).name, c.expected)
        << "present " << c.present << ", " << c.sets.count << " sets";
}

// The kernel's own view of /proc/cpuinfo's flags, which the system clears
// for what it does not let programs use. The features are x86-64's: built
// for another processor none is present, whatever /proc/cpuinfo says (under
// an emulator it tells of the machine that runs it).
TEST(CpuFeatures, AgreeWithTheSystemsCpuFlagsOnX86AndAreNoneElsewhere) {
#if !defined(__x86_64__)
  EXPECT_EQ(CpuFeaturesPresent(), 0u);
  return;
#endif
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, flags;
  while (std::getline(cpuinfo, line))
    if (line.rfind("flags", 0) == 0) {
      flags = line.substr(line.find(':') + 1) + " ";
      break;
    }
  if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo (not x86, or no /proc)";
  const uint32_t present = CpuFeaturesPresent();
  struct Flag {
    const char* word;
    uint32_t bit;
  };
  for (const Flag& f : {Flag{" sse2 ", kCpuSse2}, Flag{" avx2 ", kCpuAvx2}})
    EXPECT_EQ(flags.find(f.word) != std::string::npos, (present & f.bit) != 0) << f.word;
}

struct Module {
  const char* name;
  std::vector<FakeSet> sets;  // in the module's order
  FakeSet shipped;
};

template <typename Set>
Module Describe(const char* name, KernelSets<Set> sets, const Set& shipped) {
  Module module{name, {}, {shipped.name, shipped.needs}};
  for (const Set* set : sets) module.sets.push_back({set->name, set->needs});
  return module;
}

TEST(KernelSets, EachModuleHasScalarFirstAndShipsTheFastestThisProcessorRuns) {
  const std::vector<std::string> built =
      MOZERIA_X86_KERNELS_BUILT ? std::vector<std::string>{"sse2", "avx2"} : std::vector<std::string>{};
  struct Case {
    Module module;
    std::vector<std::string> names;  // after the scalar set
  };
  const Case cases[] = {
      {Describe("mosaic", MosaicKernelSets(), ChosenMosaicKernels()), built},
      {Describe("converters", ConverterSets(), ChosenConverters()), built},
      {Describe("camera crop", CameraCropKernels(), ChosenCameraCrop()),
       MOZERIA_X86_KERNELS_BUILT ? std::vector<std::string>{"sse2"} : std::vector<std::string>{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module.name);
    ASSERT_FALSE(c.module.sets.empty());
    EXPECT_EQ(c.module.sets[0].needs, 0u) << c.module.sets[0].name << " must run anywhere";
    std::vector<std::string> names;
    for (size_t i = 1; i < c.module.sets.size(); ++i) names.push_back(c.module.sets[i].name);
    EXPECT_EQ(names, c.names);
    // Nothing this processor runs needs a feature the shipped set does not use.
    EXPECT_TRUE(CpuRuns(c.module.shipped.needs)) << c.module.shipped.name;
    for (const FakeSet& set : c.module.sets) {
      if (!CpuRuns(set.needs)) continue;
      EXPECT_EQ(set.needs & ~c.module.shipped.needs, 0u)
          << set.name << " runs here but " << c.module.shipped.name << " is shipped";
    }
  }
}

}  // namespace

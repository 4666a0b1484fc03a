// Every version of every converter against the references, the known bytes
// of a few pixels, and the format table.
#include "display/converters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/converters_reference.h"
#include "display/converters_variants.h"

namespace {

struct Format {
  const char* name;
  PixelConverter ConverterSet::*member;
  PixelConverter reference;
  int bytesPerPixel;
};

const Format kFormats[] = {
    {"Copy32", &ConverterSet::copy32, ReferenceCopy32, 4},
    {"Swap32", &ConverterSet::swap32, ReferenceSwap32, 4},
    {"24", &ConverterSet::convert24, Reference24, 3},
    {"24Swap", &ConverterSet::convert24Swap, Reference24Swap, 3},
    {"565", &ConverterSet::convert565, Reference565, 2},
    {"565Swap", &ConverterSet::convert565Swap, Reference565Swap, 2},
    {"555", &ConverterSet::convert555, Reference555, 2},
    {"555Swap", &ConverterSet::convert555Swap, Reference555Swap, 2},
};
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];

const ConverterSet kExported = {"exported",    0,          ConvertCopy32,  ConvertSwap32,
                                Convert24,     Convert24Swap, Convert565, Convert565Swap,
                                Convert555,    Convert555Swap};

// Every version of this build that this processor runs, and the exported
// functions.
std::vector<const ConverterSet*> Versions() {
  std::vector<const ConverterSet*> sets;
  for (const ConverterSet* set : ConverterSets())
    if (CpuRuns(set->needs)) sets.push_back(set);
  sets.push_back(&kExported);
  return sets;
}

// Converted while the program starts, before main.
uint8_t ConvertBeforeMain() {
  const Pixel32 pixel = 0x00C86432;
  uint8_t out[2];
  Convert565(&pixel, out, 1);
  return out[1];
}
const uint8_t kConvertedBeforeMain = ConvertBeforeMain();

TEST(Converters, WorkBeforeMain) { EXPECT_EQ(kConvertedBeforeMain, 0xCB); }

constexpr int kGuard = 32;  // bytes checked on each side of the output, a multiple of 32

// A buffer whose first byte is 64-byte aligned.
struct AlignedBuffer {
  explicit AlignedBuffer(size_t size) : storage(size + 63) {}
  uint8_t* data() { return storage.data() + (-reinterpret_cast<uintptr_t>(storage.data()) & 63); }
  std::vector<uint8_t> storage;
};

// Random pixels for every count up to past two of the widest loop passes
// (32 pixels) and a screen row, with the source at every offset modulo 16
// and the destination at every offset modulo 32 (the copy has paths for
// destinations aligned to 32 and 16 bytes and for any other); the
// destination's bytes outside the output must keep their values.
TEST(Converters, MatchReferenceAtEveryCountAndOffset) {
  std::vector<int> counts;
  for (int n = 0; n <= 72; ++n) counts.push_back(n);
  counts.push_back(kScreenWidth);

  std::mt19937 random(4);
  std::vector<uint8_t> source(kScreenWidth * 4 + 16);
  for (uint8_t& byte : source) byte = (uint8_t)random();
  const size_t destinationSize = kGuard + 32 + kScreenWidth * 4 + kGuard;
  std::vector<uint8_t> fill(destinationSize);
  for (uint8_t& byte : fill) byte = (uint8_t)random();
  AlignedBuffer expectedBuffer(destinationSize), actualBuffer(destinationSize);
  uint8_t* expected = expectedBuffer.data();
  uint8_t* actual = actualBuffer.data();

  for (const ConverterSet* set : Versions()) {
    for (const Format& format : kFormats) {
      PixelConverter convert = set->*format.member;
      bool failed = false;
      for (int count : counts) {
        const size_t span = kGuard + 32 + (size_t)count * format.bytesPerPixel + kGuard;
        for (int sourceOffset = 0; sourceOffset < 16 && !failed; ++sourceOffset) {
          const Pixel32* in = reinterpret_cast<const Pixel32*>(source.data() + sourceOffset);
          for (int destinationOffset = 0; destinationOffset < 32 && !failed; ++destinationOffset) {
            std::memcpy(expected, fill.data(), span);
            std::memcpy(actual, fill.data(), span);
            format.reference(in, expected + kGuard + destinationOffset, count);
            convert(in, actual + kGuard + destinationOffset, count);
            if (std::memcmp(expected, actual, span) != 0) {
              size_t at = 0;
              while (expected[at] == actual[at]) ++at;
              ADD_FAILURE() << set->name << " " << format.name << ": count " << count << ", source offset "
                            << sourceOffset << ", destination offset " << destinationOffset << ": byte "
                            << (long)at - kGuard - destinationOffset << " from the destination is "
                            << (int)actual[at] << ", expected " << (int)expected[at];
              failed = true;
            }
          }
        }
      }
    }
  }
}

// Known output bytes, one row per source pixel, in the order of kFormats:
// A 0x80 R 0xC8 G 0x64 B 0x32; white and black with full alpha; the largest
// channels that still give 0 in every field; R 0xF8 (31), G 0xFB (62 in six
// bits, 31 in five), B 0x07 (0); R 0x07 (0), G 0xFC (63 in six bits), B 0x08 (1).
struct Example {
  Pixel32 pixel;
  std::vector<uint8_t> bytes[kFormatCount];
};

// clang-format off
const Example kExamples[] = {
    //          Copy32                    Swap32                    24                  24Swap              565           565Swap       555           555Swap
    {0x80C86432, {{0x32, 0x64, 0xC8, 0x80}, {0xC8, 0x64, 0x32, 0x00}, {0x32, 0x64, 0xC8}, {0xC8, 0x64, 0x32}, {0x26, 0xCB}, {0x39, 0x33}, {0x86, 0x65}, {0x99, 0x19}}},
    {0xFFFFFFFF, {{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0x7F}, {0xFF, 0x7F}}},
    {0xFF000000, {{0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}}},
    {0x00070307, {{0x07, 0x03, 0x07, 0x00}, {0x07, 0x03, 0x07, 0x00}, {0x07, 0x03, 0x07}, {0x07, 0x03, 0x07}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}}},
    {0x00F8FB07, {{0x07, 0xFB, 0xF8, 0x00}, {0xF8, 0xFB, 0x07, 0x00}, {0x07, 0xFB, 0xF8}, {0xF8, 0xFB, 0x07}, {0xC0, 0xFF}, {0xDF, 0x07}, {0xE0, 0x7F}, {0xFF, 0x03}}},
    {0x0007FC08, {{0x08, 0xFC, 0x07, 0x00}, {0x07, 0xFC, 0x08, 0x00}, {0x08, 0xFC, 0x07}, {0x07, 0xFC, 0x08}, {0xE1, 0x07}, {0xE0, 0x0F}, {0xE1, 0x03}, {0xE0, 0x07}}},
};
// clang-format on

// Each example alone (tail only) and as a run of 45 (groups, then a tail in
// every format), through every version and the references.
TEST(Converters, GiveKnownBytes) {
  std::vector<const ConverterSet*> sets = Versions();
  for (const Example& example : kExamples) {
    for (int f = 0; f < kFormatCount; ++f) {
      const Format& format = kFormats[f];
      std::vector<PixelConverter> converters = {format.reference};
      for (const ConverterSet* set : sets) converters.push_back(set->*format.member);
      for (int count : {1, 45}) {
        std::vector<Pixel32> row(count, example.pixel);
        for (size_t c = 0; c < converters.size(); ++c) {
          std::vector<uint8_t> out(count * format.bytesPerPixel, 0xAA);
          converters[c](row.data(), out.data(), count);
          std::vector<uint8_t> want;
          for (int i = 0; i < count; ++i)
            want.insert(want.end(), example.bytes[f].begin(), example.bytes[f].end());
          EXPECT_EQ(out, want) << format.name << " of " << std::hex << example.pixel << std::dec << ", count "
                               << count << ", " << (c == 0 ? "reference" : sets[c - 1]->name);
        }
      }
    }
  }
}

// The whole table, and descriptions that each differ from a row in a single
// value or have no row at all.
TEST(SelectConverter, MatchesOnlyWholeRows) {
  struct Case {
    uint32_t bits, red, green, blue;
    PixelConverter expected;
  };
  std::vector<Case> cases = {
      {32, 0xFF0000, 0xFF00, 0xFF, ConvertCopy32}, {32, 0xFF, 0xFF00, 0xFF0000, ConvertSwap32},
      {24, 0xFF0000, 0xFF00, 0xFF, Convert24},     {24, 0xFF, 0xFF00, 0xFF0000, Convert24Swap},
      {16, 0xF800, 0x7E0, 0x1F, Convert565},       {16, 0x1F, 0x7E0, 0xF800, Convert565Swap},
      {16, 0x7C00, 0x3E0, 0x1F, Convert555},       {16, 0x1F, 0x3E0, 0x7C00, Convert555Swap},
      {15, 0x7C00, 0x3E0, 0x1F, nullptr},          {15, 0x1F, 0x3E0, 0x7C00, nullptr},
      {16, 0x1F, 0x7E0, 0x7C00, nullptr},          {16, 0x1F, 0x3E0, 0xF800, nullptr},
      {32, 0xFF00, 0xFF0000, 0xFF, nullptr},       {24, 0xF800, 0x7E0, 0x1F, nullptr},
      {32, 0xFF0000, 0xFF00, 0xFF000000, nullptr},
  };
  const size_t rows = 8;
  for (size_t row = 0; row < rows; ++row)  // 8 bits per pixel with any masks
    cases.push_back({8, cases[row].red, cases[row].green, cases[row].blue, nullptr});
  cases.push_back({8, 0xE0, 0x1C, 0x03, nullptr});

  for (const Case& c : cases)
    EXPECT_EQ(SelectConverter(c.bits, c.red, c.green, c.blue), c.expected)
        << std::hex << c.bits << " bits, masks " << c.red << " " << c.green << " " << c.blue;
}

}  // namespace

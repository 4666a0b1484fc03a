// The image table's edge cases: what each sequence of calls leaves in the
// slots and on the heap, and the sizes that must end the program.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../support/address_space_limit.h"
#include "image/image_table.h"

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define UNDER_ASAN 1
#else
#define UNDER_ASAN 0
#endif

namespace {

// Bytes the program holds on the heap right now.
int64_t HeapInUse() {
#if UNDER_ASAN
  return (int64_t)__sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return (int64_t)(info.uordblks + info.hblkhd);
#endif
}

struct Step {
  enum What { kAllocate, kFree, kShutDown } what;
  int index, width, height;
};
Step Allocate(int index, int width, int height) { return {Step::kAllocate, index, width, height}; }
Step Free(int index) { return {Step::kFree, index, 0, 0}; }
// What the program does at its end: every non-empty slot freed, in order.
const Step kShutDown = {Step::kShutDown, 0, 0, 0};

struct SlotAfter {
  int index;
  bool empty;
  int width, height;
};

struct LifecycleCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<SlotAfter> after;
  int64_t liveBytes;  // what the slots still hold, allocator overhead aside
  int freedAtShutDown;
};

TEST(ImageTable, SlotsAfterEachSequence) {
  const std::vector<LifecycleCase> cases = {
      {"freeing an empty slot does nothing, and keeps the recorded size",
       {Allocate(9, 3, 5), Free(9), Free(9)},
       {{9, true, 3, 5}},
       0,
       0},
      {"reallocating releases the old buffer first and records the new size",
       {Allocate(4, 1000, 1000), Allocate(4, 300, 200)},
       {{4, false, 300, 200}},
       300 * 200 * 4,
       0},
      {"a picture with no pixels still gets a buffer",
       {Allocate(5, 0, 7)},
       {{5, false, 0, 7}},
       0,
       0},
      {"slots are independent",
       {Allocate(10, 64, 64), Allocate(11, 4, 4), Free(10)},
       {{10, true, 64, 64}, {11, false, 4, 4}},
       4 * 4 * 4,
       0},
      {"shut-down frees exactly the non-empty slots",
       {Allocate(0, 640, 480), Allocate(1, 320, 240), Allocate(2, 1024, 80), Allocate(7, 1, 1),
        Free(7), Allocate(255, 16, 16), kShutDown},
       {{0, true, 640, 480}, {1, true, 320, 240}, {2, true, 1024, 80}, {7, true, 1, 1},
        {255, true, 16, 16}},
       0,
       4},
      {"shut-down with every slot empty frees nothing", {kShutDown}, {}, 0, 0},
  };
  for (const LifecycleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ImageTableReset();
    int64_t before = HeapInUse();
    int freed = 0;
    for (const Step& step : c.steps) {
      if (step.what == Step::kAllocate) {
        ImageSlotAllocate(step.index, step.width, step.height);
        // The whole buffer is there to be written, on a cache line.
        ImageSlot& slot = ImageTable[step.index];
        ASSERT_NE(slot.pixels, nullptr);
        EXPECT_EQ((uintptr_t)slot.pixels % 64, 0u);
        std::memset(slot.pixels, 0xA5, (size_t)step.width * step.height * sizeof(Pixel32));
      } else if (step.what == Step::kFree) {
        ImageSlotFree(step.index);
      } else {
        for (int i = 0; i < kImageSlotCount; ++i)
          if (!ImageSlotIsEmpty(i)) {
            ImageSlotFree(i);
            ++freed;
          }
      }
    }
    int64_t live = HeapInUse() - before;
    for (const SlotAfter& s : c.after) {
      EXPECT_EQ(ImageSlotIsEmpty(s.index), s.empty) << "slot " << s.index;
      EXPECT_EQ(ImageTable[s.index].pixels == nullptr, s.empty) << "slot " << s.index;
      EXPECT_EQ(ImageTable[s.index].width, s.width) << "slot " << s.index;
      EXPECT_EQ(ImageTable[s.index].height, s.height) << "slot " << s.index;
    }
    EXPECT_GE(live, c.liveBytes);
    EXPECT_LE(live, c.liveBytes + 8192) << "an old buffer was not released";
    EXPECT_EQ(freed, c.freedAtShutDown);
    for (int i = 0; i < kImageSlotCount; ++i) ImageSlotFree(i);
  }
}

// Regex for exactly `line` and its line end, nothing else.
std::string OnlyLine(const std::string& line) {
  std::string regex = "^";
  for (char ch : line) {
    if (std::strchr("\\^$.|?*+()[]{}", ch)) regex += '\\';
    regex += ch;
  }
  return regex + "\n$";
}

// 4 GiB of address space: the allocator refuses anything larger.
void LimitAddressSpace() {
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = (rlim_t)4 << 30;
  setrlimit(RLIMIT_AS, &limit);
}

struct RefusedCase {
  int width, height;
  const char* line;
  bool limitAddressSpace;  // make the allocator refuse a size that fits
};

TEST(ImageTableDeathTest, SizesThatCannotBeHadEndTheProgram) {
  const RefusedCase cases[] = {
      {-1, 480, "Can't allocate image slot 3 with a size of -1 x 480 pixels", false},
      {640, -1, "Can't allocate image slot 3 with a size of 640 x -1 pixels", false},
      // Signed products of these would look like sensible sizes.
      {-1, -1, "Can't allocate image slot 3 with a size of -1 x -1 pixels", false},
      {INT_MIN, INT_MIN,
       "Can't allocate image slot 3 with a size of -2147483648 x -2147483648 pixels", false},
      // Fits in 64 bits, no pointer difference holds it; 32-bit arithmetic would wrap it small.
      {INT_MAX, INT_MAX,
       "Couldn't allocate 18446744056529682436 bytes for image slot 3 (2147483647 x 2147483647 "
       "pixels)",
       false},
      {65536, 65536, "Couldn't allocate 17179869184 bytes for image slot 3 (65536 x 65536 pixels)",
       true},
  };
  // AddressSanitizer reserves far more address space than any limit, and
  // reports a refused allocation itself; an emulator may not enforce it.
  const bool limitHolds = !UNDER_ASAN && AddressSpaceLimitHolds();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.limitAddressSpace && !limitHolds) {
      std::printf("left out, the address-space limit not being held here: %s\n", c.line);
      continue;
    }
    ImageTableReset();
    EXPECT_EXIT(
        {
          if (c.limitAddressSpace) LimitAddressSpace();
          ImageSlotAllocate(3, c.width, c.height);
          ImageTable[3].pixels[0] = 0;  // never reached with a missing buffer
        },
        testing::ExitedWithCode(1), OnlyLine(c.line));
  }
}

}  // namespace

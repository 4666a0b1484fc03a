// The compose that redoes only what changed: after every step of a run of
// camera pictures it leaves the reference's screen image, on every kernel
// set; it lists exactly the icons it stamped and stamps no other; and its
// list comes out as rectangles of the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/image_table.h"
#include "mosaic_slots.h"
#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_reference.h"

namespace {

Pixel32* Screen() { return ImageTable[kScreenSlot].pixels; }
Pixel32* Camera() { return ImageTable[kCameraSlot].pixels; }

// The reference's icon for each block of the camera image, worked out here
// so that slot 0 is left as the compose left it.
std::vector<int> ReferenceIcons() {
  // Reads the camera slot and the current palette, so after a compose it still tells what that
  // compose should have shown, as long as neither has changed since.
  std::vector<int> icons(kMosaicBlocks);
  for (int b = 0; b < kMosaicBlocks; ++b) {
    int sum[3] = {0, 0, 0};
    for (int y = 0; y < kBlockSize; ++y)
      for (int x = 0; x < kBlockSize; ++x) {
        // Blocks are numbered along the rows: with 40 across, block 41 is the second of the second
        // row and starts at pixel (8, 8).
        const Pixel32 p = Camera()[(kBlockSize * (b / kBlocksAcross) + y) * kCameraWidth +
                                   kBlockSize * (b % kBlocksAcross) + x];
        // Channel 0 is the low byte, blue, and channel 2 is red, which is why the sums are passed
        // on in reverse. The fourth byte is left out.
        for (int c = 0; c < 3; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
      }
    // 64 is the number of pixels in a block; the integer division rounds the average down, so a
    // sum of 127 gives 1.
    icons[b] = NearestIconReference(MosaicPalette(), sum[2] / 64, sum[1] / 64, sum[0] / 64);
  }
  return icons;
}

// Blocks of slot 0 that do not show exactly the icon given for them.
std::vector<int> WrongBlocks(const std::vector<int>& icons) {
  // Compares pixels, not numbers, row by row, and leaves a block at its first bad row so that it
  // is listed once.
  std::vector<int> wrong;
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  for (int b = 0; b < kMosaicBlocks; ++b) {
    const int n = icons[b];
    for (int y = 0; y < kIconSize; ++y)
      if (std::memcmp(
              Screen() + (kIconSize * (b / kBlocksAcross) + y) * kScreenWidth +
                  kIconSize * (b % kBlocksAcross),
              sheet + (kIconSize * (n / kIconsPerRow) + y) * kSheetStride + kIconSize * (n % kIconsPerRow),
              kIconSize * sizeof(Pixel32)) != 0) {
        wrong.push_back(b);
        break;
      }
  }
  return wrong;
}

// The blocks come out in ascending order without repeats, and a list compared with this must have
// the same form.
std::vector<int> Differing(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> blocks;
  for (int i = 0; i < kMosaicBlocks; ++i)
    if (a[i] != b[i]) blocks.push_back(i);
  return blocks;
}

// A copy of the first `count` entries.
std::vector<int> Listed() {
  const MosaicChanges& c = MosaicLastChanges();
  return std::vector<int>(c.blocks, c.blocks + c.count);
}

void PaintBlock(int block, Pixel32 colour) {
  for (int y = 0; y < kBlockSize; ++y)
    for (int x = 0; x < kBlockSize; ++x)
      Camera()[(kBlockSize * (block / kBlocksAcross) + y) * kCameraWidth +
               kBlockSize * (block % kBlocksAcross) + x] = colour;
}

class MosaicChanges : public testing::Test {
 protected:
  // The palette is worked out from the sheet, so the sheet must be allocated and filled before it
  // is built.
  void SetUp() override {
    AllocateMosaicSlots();
    // A sheet of noise: no two icons alike, so a changed icon changes pixels.
    for (int i = 0; i < kSheetStride * kSheetMinHeight; ++i)
      ImageTable[kSheetSlot].pixels[i] = (Pixel32)random();
    BuildIconPalette();
  }
  void TearDown() override { FreeMosaicSlots(); }
  std::mt19937 random{7};
};

struct Kernels {
  std::string name;
  std::function<void()> compose;
};
std::vector<Kernels> EveryKernelSet() {
  std::vector<Kernels> sets;
  // Sets that need instructions this processor lacks are left out, since running them would crash
  // the test.
  for (const MosaicKernels* kernels : MosaicKernelSets())
    if (CpuRuns(kernels->needs))
      sets.push_back({kernels->name, [kernels] { ComposeMosaicChangesWith(*kernels); }});
  sets.push_back({"shipped", ComposeMosaicChanges});
  return sets;
}

TEST_F(MosaicChanges, EveryStepLeavesTheReferencePictureAndListsWhatItStamped) {
  struct Step {
    const char* what;
    std::function<void()> change;
    bool everything;  // every icon is listed, changed or not
  };
  // The steps build on each other: each changes the picture its predecessor left, so their order
  // matters.
  const Step steps[] = {
      {"the first picture",
       [&] {
         for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = (Pixel32)random();
       },
       true},
      {"nothing changed", [] {}, false},
      {"three blocks painted",
       [] {
         // The first block, one inside the picture and the last one, to catch slips at both ends.
         PaintBlock(0, 0x00FF0000);
         PaintBlock(41, 0x0000FF00);
         PaintBlock(1199, 0x000000FF);
       },
       false},
      {"the same averages, pixels moved",
       [] {
         // Two pixels of a block traded: its averages stay, so does its icon.
         std::swap(Camera()[3 * kCameraWidth + 100], Camera()[5 * kCameraWidth + 102]);
       },
       false},
      {"every block new",
       [&] {
         // Not marked as everything: a block may by chance keep its icon, and then it must not be
         // listed.
         for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = (Pixel32)random();
       },
       false},
      {"one colour everywhere",
       [] {
         for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = 0x00406080;
       },
       false},
      {"a new palette",
       [&] {
         for (int i = 0; i < kSheetStride * kSheetMinHeight; ++i)
           ImageTable[kSheetSlot].pixels[i] = (Pixel32)random();
         // Even a block that keeps its icon number now needs other pixels, so the whole screen has
         // to be stamped.
         BuildIconPalette();
       },
       true},
      {"slot 0 written by someone else",
       [] {
         // Spoils the whole screen image. The call after it tells the engine so; otherwise blocks
         // with unchanged icons would keep these bytes.
         std::memset(Screen(), 0x5A, sizeof(Pixel32) * kScreenWidth * kScreenHeight);
         MosaicScreenWritten();
       },
       true},
  };
  // The steps overwrite both camera and sheet, so copies are kept to give each kernel set the same
  // start.
  const std::vector<Pixel32> cameraAtStart(Camera(), Camera() + kCameraWidth * kCameraHeight);
  const std::vector<Pixel32> sheetAtStart(ImageTable[kSheetSlot].pixels,
                                          ImageTable[kSheetSlot].pixels + kSheetStride * kSheetMinHeight);
  for (const Kernels& kernels : EveryKernelSet()) {
    SCOPED_TRACE(kernels.name);
    std::memcpy(Camera(), cameraAtStart.data(), cameraAtStart.size() * sizeof(Pixel32));
    std::memcpy(ImageTable[kSheetSlot].pixels, sheetAtStart.data(), sheetAtStart.size() * sizeof(Pixel32));
    // The palette must match the restored sheet. Building it also makes the next compose stamp
    // everything, as the first step expects, whatever the previous kernel set left behind.
    BuildIconPalette();
    std::vector<int> before = ReferenceIcons();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      kernels.compose();
      const std::vector<int> want = ReferenceIcons();
      // Stops the test at the first wrong picture, as later steps would start from a bad screen.
      ASSERT_EQ(WrongBlocks(want), std::vector<int>{});
      if (step.everything) {
        EXPECT_EQ(MosaicLastChanges().count, kMosaicBlocks);
      } else {
        // Compares the lists themselves: a block missing, extra, repeated or out of order fails.
        EXPECT_EQ(Listed(), Differing(before, want));
      }
      before = want;
    }
  }
}

// An icon that does not change is not stamped again: a mark put on it
// stays until slot 0 is said to be written.
TEST_F(MosaicChanges, OnlyTheListedIconsAreStamped) {
  for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = (Pixel32)random();
  ComposeMosaicChanges();
  EXPECT_EQ(MosaicLastChanges().count, kMosaicBlocks);
  // The mark changes the screen alone. The engine is not told, so it should go on taking block 0
  // as already stamped.
  Screen()[0] = 0x12345678;  // on block 0
  // The new colour will usually bring another icon, but the nearest one may stay the same, so the
  // count below may be 0 or 1.
  PaintBlock(700, ~Camera()[0]);
  ComposeMosaicChanges();
  EXPECT_EQ(Screen()[0], 0x12345678u);
  EXPECT_LE(MosaicLastChanges().count, 1);
  ComposeMosaicChanges();
  EXPECT_EQ(MosaicLastChanges().count, 0);
  MosaicScreenWritten();
  ComposeMosaicChanges();
  // The full stamp has put the sheet's own pixel back over the mark.
  EXPECT_NE(Screen()[0], 0x12345678u);
  EXPECT_EQ(MosaicLastChanges().count, kMosaicBlocks);
}

// As text, rectangles can be compared with one check, and a failure shows them all.
std::string Text(const std::vector<RECT>& areas) {
  std::string s;
  for (const RECT& r : areas)
    s += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
  return s;
}

// Areas are in screen pixels, 16 to an icon, with right and bottom just past the end: block 41 is
// {16,16,32,32}.
TEST(MosaicAreas, RunsOfIconsMergeDownwardsAndJoinPastTheCapacity) {
  struct Case {
    const char* what;
    std::vector<int> blocks;
    int capacity;
    std::vector<RECT> areas;
  };
  std::vector<int> all(kMosaicBlocks), checkerboard, twoColumns;
  for (int b = 0; b < kMosaicBlocks; ++b) {
    all[b] = b;
    // No two chosen icons touch side by side, so this gives 600 runs of one icon, 20 in each of 30
    // rows.
    if ((b / kBlocksAcross + b % kBlocksAcross) % 2 == 0) checkerboard.push_back(b);
    if (b % kBlocksAcross == 3 || b % kBlocksAcross == 10) twoColumns.push_back(b);
  }
  // Past the capacity, the runs of a row are joined first: columns 3 and 10 become 48 to 176 in
  // each row, and the equal rows grow into one. Blocks 0, 40 and 79 give rows of unequal width,
  // still two areas for one place, so a single rectangle goes round them all.
  const Case cases[] = {
      {"nothing", {}, 8, {}},
      {"one icon", {41}, 8, {{16, 16, 32, 32}}},
      {"a run along a row", {80, 81, 82}, 8, {{0, 32, 48, 48}}},
      {"two runs in a row", {0, 1, 5}, 8, {{0, 0, 32, 16}, {80, 0, 96, 16}}},
      {"the same run in two rows grows down", {1, 2, 41, 42}, 8, {{16, 0, 48, 32}}},
      {"a wider run below starts anew", {1, 41, 42}, 8, {{16, 0, 32, 32 - 16}, {16, 16, 48, 32}}},
      {"the last icon", {1199}, 8, {{624, 464, 640, 480}}},
      {"everything is one", all, 1, {{0, 0, 640, 480}}},
      {"two columns", twoColumns, 8, {{48, 0, 64, 480}, {160, 0, 176, 480}}},
      {"too many runs: one per row, grown down", twoColumns, 1, {{48, 0, 176, 480}}},
      {"a checkerboard joins rows", checkerboard, 64,
       [] {
         std::vector<RECT> rows;
         // Even rows reach from column 0 to 38, so 0 to 624, and odd rows from 1 to 39, so 16 to
         // 640. Neighbouring rows never match, so none grow down.
         for (int r = 0; r < kBlocksDown; ++r)
           rows.push_back({r % 2 ? 16 : 0, 16 * r, r % 2 ? 640 : 624, 16 * r + 16});
         return rows;
       }()},
      {"more rows than room: one round all", {0, 40, 79}, 1, {{0, 0, 640, 32}}},
      {"no room", {5}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::MosaicChanges changes{};
    for (int b : c.blocks) changes.blocks[changes.count++] = (uint16_t)b;
    // At least one element, so that there is real storage even in the case without room; the
    // function is still told the true capacity.
    std::vector<RECT> areas(c.capacity > 0 ? c.capacity : 1);
    const int count = MosaicAreasOf(changes, areas.data(), c.capacity);
    // Cut to the areas reported, so unused places do not show up in the comparison.
    areas.resize((size_t)count);
    EXPECT_EQ(Text(areas), Text(c.areas));
  }
}

}  // namespace

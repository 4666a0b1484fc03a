// The mosaic engine on hand-made sheets and camera pictures: which icon each
// block gets, on every path (the reference, each kernel set this processor
// runs, shipped), and every path against the reference bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_reference.h"
#include "image/image_table.h"
#include "mosaic_slots.h"

namespace {

struct Rgb {
  int red, green, blue;
};
Pixel32 Word(Rgb c, int fourth = 0xFF) {
  return (Pixel32)fourth << 24 | (Pixel32)c.red << 16 | (Pixel32)c.green << 8 | (Pixel32)c.blue;
}

Pixel32* Sheet() { return ImageTable[kSheetSlot].pixels; }
Pixel32* Camera() { return ImageTable[kCameraSlot].pixels; }
Pixel32* Screen() { return ImageTable[kScreenSlot].pixels; }
Pixel32* IconPixel(int n, int x, int y) {
  return Sheet() + (16 * (n / 64) + y) * kSheetStride + 16 * (n % 64) + x;
}
Pixel32* BlockPixel(int block, int x, int y) {
  return Camera() + (8 * (block / 40) + y) * kCameraWidth + 8 * (block % 40) + x;
}

// A flat icon whose number is written into the fourth bytes of its first two
// pixels, which no average looks at, so the screen tells which icon it shows.
void PaintIcon(int n, Rgb c) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) *IconPixel(n, x, y) = Word(c);
  *IconPixel(n, 0, 0) = Word(c, n & 0xFF);
  *IconPixel(n, 1, 0) = Word(c, n >> 8);
}

void PaintCamera(Rgb c) {
  for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = Word(c);
}

// The icon stamped at a block, or -1 when its 16 x 16 pixels are not exactly
// one icon's.
int IconAt(int block) {
  Pixel32* place = Screen() + 16 * (block / 40) * kScreenWidth + 16 * (block % 40);
  int n = (int)(place[0] >> 24 | (place[1] >> 24) << 8);
  if (n >= kIconCount) return -1;
  for (int y = 0; y < 16; ++y)
    if (std::memcmp(place + y * kScreenWidth, IconPixel(n, 0, y), 16 * sizeof(Pixel32)) != 0)
      return -1;
  return n;
}

struct Path {
  std::string name;
  std::function<void()> compose;
};
class Mosaic : public testing::Test {
 protected:
  void SetUp() override {
    AllocateMosaicSlots();
  }
  void TearDown() override { FreeMosaicSlots(); }
  // The reference, every kernel set of this build that this processor runs,
  // and the shipped compose.
  static std::vector<Path> Paths() {
    std::vector<Path> paths = {{"reference", ComposeMosaicReference}};
    for (const MosaicKernels* kernels : MosaicKernelSets())
      if (CpuRuns(kernels->needs))
        paths.push_back({kernels->name, [kernels] { ComposeMosaicWith(*kernels); }});
    paths.push_back({"shipped", ComposeMosaic});
    return paths;
  }
};

struct Override {
  int icon;
  Rgb colour;
};
struct UniformCase {
  const char* what;
  Rgb picture;
  Rgb otherIcons;
  std::vector<Override> icons;
  int expected;
};

TEST_F(Mosaic, UniformPictureIsOneIconEverywhere) {
  const Rgb white = {255, 255, 255}, black = {0, 0, 0};
  const std::vector<UniformCase> cases = {
      {"the lowest of several exact matches; icon 0 matches too",
       {100, 150, 200}, black,
       {{0, {100, 150, 200}}, {200, {100, 150, 200}}, {9, {100, 150, 200}}, {7, {100, 150, 200}}},
       7},
      {"the lowest of several equally near, none exact",
       {100, 100, 100}, white,
       {{0, {100, 100, 100}}, {250, {100, 100, 101}}, {30, {101, 100, 100}}, {12, {100, 99, 100}}},
       12},
      {"every icon the picture's colour", {37, 37, 200}, {37, 37, 200}, {}, 1},
      {"only the last icon near", black, white, {{0, black}, {319, {1, 1, 1}}}, 319},
      {"the far corner: distances at their largest", white, black, {{318, {0, 0, 1}}}, 318},
  };
  for (const UniformCase& c : cases) {
    for (int n = 0; n < kIconCount; ++n) PaintIcon(n, c.otherIcons);
    for (const Override& o : c.icons) PaintIcon(o.icon, o.colour);
    PaintCamera(c.picture);
    BuildIconPalette();
    for (const Path& path : Paths()) {
      SCOPED_TRACE(std::string(c.what) + ", " + path.name);
      path.compose();
      int wrong = 0;
      for (int b = 0; b < kMosaicBlocks; ++b) wrong += IconAt(b) != c.expected;
      EXPECT_EQ(wrong, 0) << "block 0 shows icon " << IconAt(0) << ", expected " << c.expected;
    }
  }
}

// Icons repeat eight colours (icon n has colour n mod 8), so every block
// faces ties; the lowest number of each colour is 1 to 8 (8 for colour 0,
// whose icon 0 never counts). Pictures: random flat blocks and random noise.
TEST_F(Mosaic, EqualAveragesGoToTheLowerNumberAndIconZeroNeverAppears) {
  const Rgb colours[8] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255},
                          {128, 128, 128}, {255, 255, 0}, {255, 255, 255}, {60, 200, 90}};
  for (int n = 0; n < kIconCount; ++n) PaintIcon(n, colours[n % 8]);
  BuildIconPalette();
  std::mt19937 random(7);
  for (bool flatBlocks : {true, false}) {
    for (int b = 0; b < kMosaicBlocks; ++b) {
      Rgb flat = {(int)(random() & 255), (int)(random() & 255), (int)(random() & 255)};
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          *BlockPixel(b, x, y) = flatBlocks ? Word(flat) : (Pixel32)random();
    }
    for (const Path& path : Paths()) {
      SCOPED_TRACE(std::string(flatBlocks ? "flat blocks, " : "noise, ") + path.name);
      path.compose();
      int wrong = 0;
      for (int b = 0; b < kMosaicBlocks; ++b) {
        int n = IconAt(b);
        wrong += n < 1 || n > 8;
      }
      EXPECT_EQ(wrong, 0) << "block 0 shows icon " << IconAt(0);
    }
  }
}

// A block whose red values sum to 127, green to 191 and blue to 63 has the
// average (1, 2, 0). Icon 40 averages (1, 2, 0) only when its sums (511, 767,
// 255) are rounded down too; icon 3 is flat (2, 3, 1), what rounding up or to
// the nearest would give, and would win on its lower number.
TEST_F(Mosaic, AveragesAreRoundedDown) {
  for (int n = 0; n < kIconCount; ++n) PaintIcon(n, {255, 255, 255});
  PaintIcon(3, {2, 3, 1});
  PaintIcon(40, {2, 3, 1});
  *IconPixel(40, 15, 15) = Word({1, 2, 0});
  PaintCamera({2, 3, 1});
  for (int b = 0; b < kMosaicBlocks; ++b) *BlockPixel(b, 7, 7) = Word({1, 2, 0});
  BuildIconPalette();
  const IconPalette& palette = MosaicPalette();
  EXPECT_EQ(palette.red[40], 1);
  EXPECT_EQ(palette.green[40], 2);
  EXPECT_EQ(palette.blue[40], 0);
  for (const Path& path : Paths()) {
    SCOPED_TRACE(path.name);
    path.compose();
    int wrong = 0;
    for (int b = 0; b < kMosaicBlocks; ++b) wrong += IconAt(b) != 40;
    EXPECT_EQ(wrong, 0) << "block 0 shows icon " << IconAt(0);
  }
}

TEST_F(Mosaic, SamePictureTwiceGivesTheSameScreen) {
  std::mt19937 random(11);
  for (int i = 0; i < kSheetStride * kSheetMinHeight; ++i) Sheet()[i] = (Pixel32)random();
  for (int i = 0; i < kCameraWidth * kCameraHeight; ++i) Camera()[i] = (Pixel32)random();
  BuildIconPalette();
  std::vector<Pixel32> first(kScreenWidth * kScreenHeight);
  for (const Path& path : Paths()) {
    SCOPED_TRACE(path.name);
    path.compose();
    std::memcpy(first.data(), Screen(), first.size() * sizeof(Pixel32));
    for (size_t i = 0; i < first.size(); ++i) Screen()[i] = 0xDEADBEEF;
    path.compose();
    EXPECT_EQ(std::memcmp(first.data(), Screen(), first.size() * sizeof(Pixel32)), 0);
  }
}

// Sheets and pictures for the comparison with the reference. The grid sheet
// has averages on even values only and the odd pictures odd ones, so that a
// block sits at equal distance from up to eight icons.
enum SheetKind { kNoiseSheet, kFlatRandomSheet, kFourColourSheet, kEvenGridSheet, kOneColourSheet };
enum PictureKind { kNoisePicture, kFlatBlocks, kOddBlocks, kSweep, kExtremes };

void PaintSheet(SheetKind kind, std::mt19937& random) {
  const Rgb four[4] = {{10, 20, 30}, {200, 100, 0}, {10, 20, 30}, {0, 255, 128}};
  for (int n = 0; n < kIconCount; ++n) {
    Rgb c = {(int)(random() & 255), (int)(random() & 255), (int)(random() & 255)};
    if (kind == kFourColourSheet) c = four[random() & 3];
    if (kind == kEvenGridSheet) c = {(int)(random() & 7) * 2 + 120, (int)(random() & 7) * 2 + 120,
                                     (int)(random() & 7) * 2 + 120};
    if (kind == kOneColourSheet) c = {90, 91, 92};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        *IconPixel(n, x, y) = kind == kNoiseSheet ? (Pixel32)random() : Word(c, random() & 255);
  }
}

void PaintPicture(PictureKind kind, std::mt19937& random) {
  for (int b = 0; b < kMosaicBlocks; ++b) {
    Rgb c = {(int)(random() & 255), (int)(random() & 255), (int)(random() & 255)};
    if (kind == kOddBlocks) c = {(int)(random() & 7) * 2 + 119, (int)(random() & 7) * 2 + 119,
                                 (int)(random() & 7) * 2 + 119};
    if (kind == kSweep) c = {(b * 7) % 256, (b * 7 / 256) * 51, 255 - (b * 13) % 256};
    if (kind == kExtremes) c = {(b & 1) * 255, (b >> 1 & 1) * 255, (b >> 2 & 1) * 255};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        *BlockPixel(b, x, y) = kind == kNoisePicture ? (Pixel32)random() : Word(c, random() & 255);
  }
}

TEST_F(Mosaic, EveryPathEqualsTheReferenceBitForBit) {
  const SheetKind sheets[] = {kNoiseSheet, kFlatRandomSheet, kFourColourSheet, kEvenGridSheet,
                              kOneColourSheet};
  const PictureKind pictures[] = {kNoisePicture, kFlatBlocks, kOddBlocks, kSweep, kExtremes};
  std::vector<Pixel32> reference(kScreenWidth * kScreenHeight);
  std::mt19937 random(2024);
  for (SheetKind sheet : sheets)
    for (PictureKind picture : pictures) {
      PaintSheet(sheet, random);
      PaintPicture(picture, random);
      BuildIconPalette();
      ComposeMosaicReference();
      std::memcpy(reference.data(), Screen(), reference.size() * sizeof(Pixel32));
      for (const Path& path : Paths()) {
        if (path.name == "reference") continue;
        SCOPED_TRACE(path.name + ", sheet " + std::to_string(sheet) + ", picture " +
                     std::to_string(picture));
        for (size_t i = 0; i < reference.size(); ++i) Screen()[i] = 0;
        path.compose();
        int firstWrong = -1;
        for (int b = 0; b < kMosaicBlocks && firstWrong < 0; ++b)
          for (int y = 0; y < 16; ++y) {
            size_t at = (16 * (b / 40) + y) * kScreenWidth + 16 * (b % 40);
            if (std::memcmp(&reference[at], Screen() + at, 16 * sizeof(Pixel32)) != 0) {
              firstWrong = b;
              break;
            }
          }
        EXPECT_EQ(firstWrong, -1) << "first block that differs";
      }
    }
}

struct SheetSizeCase {
  int width, height;
  bool refused;
};

using MosaicDeathTest = Mosaic;

// Only 1024 pixels wide works with the fixed stride; any height from 80 up
// (the icons are the top 80 rows).
TEST_F(MosaicDeathTest, IconSheetOfTheWrongSizeIsRefused) {
  const SheetSizeCase cases[] = {
      {1024, 80, false}, {1024, 160, false}, {1023, 80, true},
      {1024, 79, true},  {2048, 80, true},   {16, 16, true},
  };
  for (const SheetSizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ImageSlotAllocate(kSheetSlot, c.width, c.height);
    std::string line = "^\"favicons\\.jpg\" is " + std::to_string(c.width) + " x " +
                       std::to_string(c.height) +
                       " pixels; an icon sheet must be 1024 pixels wide and at least 80 high\n$";
    if (c.refused)
      EXPECT_EXIT(CheckIconSheetSize("favicons.jpg"), testing::ExitedWithCode(1), line);
    else
      CheckIconSheetSize("favicons.jpg");  // returns
  }
}

}  // namespace

// The unmirrored picture is the mosaic of the camera picture turned back
// round: composing the mirror of the camera image gives it exactly, with
// the noise sheet's asymmetric icons still upright. A four-colour sheet
// makes ties, where the lowest number must still win on both sides.
TEST_F(Mosaic, UnmirroredPictureIsTheMosaicOfTheCameraPictureTurnedBack) {
  for (SheetKind sheet : {kNoiseSheet, kFourColourSheet}) {
    SCOPED_TRACE(sheet);
    std::mt19937 random(23);
    PaintSheet(sheet, random);
    PaintPicture(kNoisePicture, random);
    BuildIconPalette();
    ComposeMosaicReference();
    std::vector<Pixel32> unmirrored(kScreenWidth * kScreenHeight, 0xDEADBEEF);
    MosaicStampUnmirrored(Screen(), kScreenWidth, unmirrored.data(), kScreenWidth);
    for (int y = 0; y < kCameraHeight; ++y)
      for (int x = 0; x < kCameraWidth / 2; ++x)
        std::swap(Camera()[y * kCameraWidth + x], Camera()[y * kCameraWidth + kCameraWidth - 1 - x]);
    ComposeMosaicReference();
    EXPECT_EQ(std::memcmp(unmirrored.data(), Screen(), unmirrored.size() * sizeof(Pixel32)), 0);
  }
}

// Strides on both sides: rows are read and written where they lie, and
// nothing beyond a row's 640 pixels is touched.
TEST_F(Mosaic, UnmirroredPictureHonoursStrides) {
  constexpr int kFrom = kScreenWidth + 3, kTo = kScreenWidth + 5;
  std::vector<Pixel32> from((size_t)kFrom * kScreenHeight), to((size_t)kTo * kScreenHeight, 7);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kFrom; ++x) from[(size_t)y * kFrom + x] = (Pixel32)(y << 16 | x);
  MosaicStampUnmirrored(from.data(), kFrom, to.data(), kTo);
  for (int y : {0, 17, kScreenHeight - 1})
    for (int x : {0, 15, 16, 330, kScreenWidth - 1}) {
      const int column = x / kIconSize, within = x % kIconSize;
      EXPECT_EQ(to[(size_t)y * kTo + x], (Pixel32)(y << 16 | ((kBlocksAcross - 1 - column) * kIconSize + within)));
    }
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = kScreenWidth; x < kTo; ++x) ASSERT_EQ(to[(size_t)y * kTo + x], 7u);
}

// The program on the simulated platform with a sheet made from a folder of
// images: its palette holds the averages the sheet maker chose, place by
// place, and a camera picture of one of them is shown as that icon.
#include <unistd.h>

#include <climits>
#include <fstream>

#include "../make_favicons/image_files.h"
#include "mosaic/mosaic.h"
#include "app_fixture.h"
#include "folder_sheet.h"

namespace {

using AppOwnSheetTest = AppTest;

TEST_F(AppOwnSheetTest, RunsWithASheetMadeFromAFolderOfImages) {
  TempFolder images, run;
  for (int k = 0; k < 40; ++k) {
    const uint32_t colour = 0xFF000000u | (uint32_t)(k * 71 % 256) << 16 | (uint32_t)(k * 29 % 256) << 8 |
                            (uint32_t)(255 - k * 6);
    // Half of them with a transparent ring, so that backgrounds take part.
    WriteImage(images.path + "/" + std::to_string(100 + k) + ".png", "png", 16, 16, [&](int x, int y) {
      return k % 2 && (x < 2 || y < 2) ? 0u : colour;
    });
  }
  FolderSheet sheet;
  std::string error;
  ASSERT_TRUE(MakeFolderSheet(images.path, "", &sheet, &error)) << error;
  std::ofstream(run.path + "/favicons.jpg", std::ios::binary)
      << std::string(sheet.jpeg.begin(), sheet.jpeg.end());

  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(run.path.c_str()), 0);  // the program reads favicons.jpg where it starts
  AppStart();
  ASSERT_EQ(chdir(before), 0);

  const IconPalette& palette = MosaicPalette();
  for (int n = 1; n < kIconCount; ++n) {
    const Rgb& chosen = sheet.icons[(size_t)sheet.placed[n]].average;
    ASSERT_EQ(palette.red[n], chosen.r) << "icon " << n;
    ASSERT_EQ(palette.green[n], chosen.g) << "icon " << n;
    ASSERT_EQ(palette.blue[n], chosen.b) << "icon " << n;
  }

  // A camera picture of exactly the average of the icon at place 7: every
  // block becomes the first icon of that average (distance 0).
  const Rgb& target = sheet.icons[(size_t)sheet.placed[7]].average;
  int first = 1;
  while (palette.red[first] != target.r || palette.green[first] != target.g || palette.blue[first] != target.b)
    ++first;
  std::vector<Pixel32> frame(kCameraWidth * kCameraHeight,
                             (Pixel32)target.r << 16 | (Pixel32)target.g << 8 | (Pixel32)target.b);
  sim::CameraPushFrame(frame.data());
  AppPass();
  const Pixel32* screen = ImageTable[kScreenSlot].pixels;
  const Pixel32* icons = ImageTable[kSheetSlot].pixels;
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      wrong += screen[y * kScreenWidth + x] !=
               icons[(16 * (first / 64) + y % 16) * kSheetStride + 16 * (first % 64) + x % 16];
  EXPECT_EQ(wrong, 0) << "icon " << first << " all over";
  EXPECT_EQ(Shutdown(), 0u);
}

}  // namespace

// The shipped icon sheet: the layout the mosaic engine needs, the file kind
// that keeps small icons' colours, and average colours close to any colour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_reference.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"

namespace {

// Checks the real sheet at MOZERIA_SHEET_PATH from three sides. The header is read with libjpeg
// directly, the loader is run both in a child process and in this one, and the palette built from
// the loaded slot is measured against a grid of colours. Tests that use the image table reset it
// first and free the sheet slot at the end, so none depends on another's load.
const char* const kSheet = MOZERIA_SHEET_PATH;

TEST(FaviconsSheet, IsABaselineJpegWithoutChromaSubsampling) {
  FILE* file = std::fopen(kSheet, "rb");
  ASSERT_NE(file, nullptr) << kSheet;
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  decoder.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decoder);
  jpeg_stdio_src(&decoder, file);
  jpeg_read_header(&decoder, TRUE);
  EXPECT_EQ(decoder.image_width, 1024u);
  EXPECT_EQ(decoder.image_height, 80u);
  EXPECT_EQ(decoder.num_components, 3);
  EXPECT_EQ(decoder.jpeg_color_space, JCS_YCbCr);
  EXPECT_FALSE(decoder.progressive_mode);
  EXPECT_FALSE(decoder.arith_code);
  // Factors of 1 for every component mean chroma is stored at full resolution.
  for (int c = 0; c < decoder.num_components; ++c) {
    EXPECT_EQ(decoder.comp_info[c].h_samp_factor, 1) << c;
    EXPECT_EQ(decoder.comp_info[c].v_samp_factor, 1) << c;
  }
  jpeg_destroy_decompress(&decoder);
  std::fclose(file);
}

TEST(FaviconsSheet, LoadsSilentlyAndPassesTheEngineSizeCheck) {
  // The child must exit with 0 and leave standard error empty, so even a library warning fails the
  // test.
  EXPECT_EXIT(
      {
        ImageTableReset();
        ImageSlotLoadJpeg(kSheet, kSheetSlot);
        CheckIconSheetSize(kSheet);
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::Eq(""));
  // Loaded again because the child's image table is lost when it exits.
  ImageTableReset();
  ImageSlotLoadJpeg(kSheet, kSheetSlot);
  EXPECT_EQ(ImageTable[kSheetSlot].width, kSheetStride);
  EXPECT_EQ(ImageTable[kSheetSlot].height, kSheetMinHeight);
  ImageSlotFree(kSheetSlot);
}

// Every colour of the grid 0, 8, ..., 248, 255 has an icon (1 to 319, by the
// engine's own choice) within 38, and on average within 19.5.
TEST(FaviconsSheet, IconAveragesCoverTheColourCube) {
  ImageTableReset();
  ImageSlotLoadJpeg(kSheet, kSheetSlot);
  BuildIconPalette();
  const IconPalette& palette = MosaicPalette();
  int levels[33];
  for (int i = 0; i < 32; ++i) levels[i] = 8 * i;
  // Set apart because 8 * 32 would be 256, one past the channel range.
  levels[32] = 255;
  double worst = 0, total = 0;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) {
        int n = NearestIconReference(palette, r, g, b);
        int dr = palette.red[n] - r, dg = palette.green[n] - g, db = palette.blue[n] - b;
        // Straight-line RGB distance: differences of 10, 20 and 20 give 30.
        double d = std::sqrt((double)(dr * dr + dg * dg + db * db));
        worst = std::fmax(worst, d);
        total += d;
      }
  double mean = total / (33 * 33 * 33);
  EXPECT_LE(worst, 38.0);
  EXPECT_LE(mean, 19.5);
  ImageSlotFree(kSheetSlot);
}

}  // namespace

// Checks a screenshot of Mozeria's window against the mosaic that the scalar
// reference makes of the test pattern with the shipped icon sheet.
//   mosaic_check <window.ppm> <favicons.jpg>
// The pattern's noise corner changes every frame; only blocks whose camera
// pixels are the same in two frames apart are compared.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_reference.h"
#include "camera/camera.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "platform/win32.h"
#include "screen_check.h"

namespace {

constexpr int kCameraPixels = kCameraWidth * kCameraHeight;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mosaic_check <window.ppm> <favicons.jpg>\n");
    return 2;
  }
  int shotWidth = 0, shotHeight = 0;
  std::vector<uint8_t> shot;
  if (!ReadPpm(argv[1], &shotWidth, &shotHeight, &shot)) {
    std::fprintf(stderr, "mosaic_check: can't read the screenshot %s\n", argv[1]);
    return 2;
  }
  if (shotWidth != kScreenWidth || shotHeight != kScreenHeight) {
    std::fprintf(stderr, "mosaic_check: the window is %d x %d, not %d x %d\n", shotWidth,
                 shotHeight, kScreenWidth, kScreenHeight);
    return 1;
  }

  ImageTableReset();
  if (!CameraStart()) {
    std::fprintf(stderr, "mosaic_check: the camera could not be started\n");
    return 2;
  }
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  std::memset(ImageTable[kCameraSlot].pixels, 0, sizeof(Pixel32) * kCameraPixels);
  std::vector<Pixel32> black(kCameraPixels, 0), first, second;
  if (!GrabNewFrame(black, &first) || !GrabNewFrame(first, &second)) {
    std::fprintf(stderr, "mosaic_check: no frames from the test pattern\n");
    return 2;
  }

  ImageSlotLoadJpeg(argv[2], kSheetSlot);
  CheckIconSheetSize(argv[2]);
  BuildIconPalette();
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  std::memcpy(ImageTable[kCameraSlot].pixels, first.data(), sizeof(Pixel32) * kCameraPixels);
  ComposeMosaicReference();
  const Pixel32* expected = ImageTable[kScreenSlot].pixels;

  // Blocks whose camera pixels did not change between the two frames.
  std::vector<bool> still(kBlocksAcross * kBlocksDown, true);
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column)
      for (int y = 0; y < kBlockSize; ++y) {
        int at = (row * kBlockSize + y) * kCameraWidth + column * kBlockSize;
        if (std::memcmp(&first[at], &second[at], sizeof(Pixel32) * kBlockSize) != 0)
          still[row * kBlocksAcross + column] = false;
      }
  int compared = 0;
  int wrong = DifferingBlocks(shot, expected, still, &compared, "mosaic_check");
  std::printf("mosaic_check: %d still blocks compared, %d differ\n", compared, wrong);
  // Only the noise corner may move: the rest of the pattern is most of the picture.
  if (compared < kBlocksAcross * kBlocksDown * 3 / 4) {
    std::fprintf(stderr, "mosaic_check: too few still blocks (%d)\n", compared);
    return 1;
  }
  return wrong == 0 ? 0 : 1;
}

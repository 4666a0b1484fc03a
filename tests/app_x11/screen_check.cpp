/*
 * Reads a screenshot, counts the blocks where it differs from an expected screen image, and polls
 * for a changed camera picture. ReadPpm's bytes go to DifferingBlocks as they are, three per
 * pixel, top row first. GrabNewFrame reads the shared camera slot, so it hands back a copy that
 * later grabs can't overwrite.
 */
#include "screen_check.h"

#include <cstdio>
#include <cstring>

#include "camera/camera.h"
#include "image/image_table.h"
#include "platform/win32.h"

bool ReadPpm(const char* path, int* width, int* height, std::vector<uint8_t>* rgb) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  int maxValue = 0;
  // The last fgetc eats the single whitespace byte after 255; without it the pixel bytes would be
  // read one place off.
  bool ok = std::fscanf(file, "P6 %d %d %d", width, height, &maxValue) == 3 && maxValue == 255 &&
            *width > 0 && *height > 0 && *width <= 16384 && *height <= 16384 &&
            std::fgetc(file) != EOF;
  if (ok) {
    rgb->resize((size_t)*width * *height * 3);
    ok = std::fread(rgb->data(), 1, rgb->size(), file) == rgb->size();
  }
  std::fclose(file);
  return ok;
}

int DifferingBlocks(const std::vector<uint8_t>& shot, const Pixel32* expected,
                    const std::vector<bool>& use, int* compared, const char* who) {
  int wrong = 0;
  *compared = 0;
  // A shot of the wrong size counts as wholly different, with *compared left at 0.
  if (shot.size() != (size_t)kScreenWidth * kScreenHeight * 3) return kBlocksAcross * kBlocksDown;
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column) {
      if (!use.empty() && !use[row * kBlocksAcross + column]) continue;
      ++*compared;
      bool same = true;
      for (int y = 0; y < kIconSize && same; ++y)
        for (int x = 0; x < kIconSize && same; ++x) {
          int sx = column * kIconSize + x, sy = row * kIconSize + y;
          // A PPM has no fourth byte, so the top one is masked off: bytes 0x12, 0x34, 0x56 match
          // 0xFF123456.
          Pixel32 want = expected[sy * kScreenWidth + sx] & 0xFFFFFF;
          const uint8_t* got = &shot[((size_t)sy * kScreenWidth + sx) * 3];
          same = want == ((Pixel32)got[0] << 16 | (Pixel32)got[1] << 8 | got[2]);
        }
      if (!same) {
        if (wrong < 5 && who) std::fprintf(stderr, "%s: block (%d, %d) differs\n", who, row, column);
        ++wrong;
      }
    }
  return wrong;
}

bool GrabNewFrame(const std::vector<Pixel32>& previous, std::vector<Pixel32>* frame) {
  constexpr size_t kCameraPixels = (size_t)kCameraWidth * kCameraHeight;
  for (int attempt = 0; attempt < 500; ++attempt) {
    GrabFrame();
    const Pixel32* pixels = ImageTable[kCameraSlot].pixels;
    // `previous` must hold a whole camera picture, as kCameraPixels words of it are read.
    if (std::memcmp(pixels, previous.data(), sizeof(Pixel32) * kCameraPixels) != 0) {
      frame->assign(pixels, pixels + kCameraPixels);
      return true;
    }
    Sleep(10);
  }
  return false;
}

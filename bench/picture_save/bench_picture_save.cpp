// Saving the picture: encoding one 640 x 480 mosaic of the shipped sheet as
// PNG, beside gdk-pixbuf's PNG saver at the fastest and at its default
// compression (the same libpng underneath) and one ComposeMosaic, the work
// of a pass, for scale. Counters give the file size. Then the whole save
// into a folder (a temporary beside the picture, renamed into place), beside
// the same PNG written straight to its final name, as saving once did.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "mosaic/mosaic.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "image/picture_save.h"
#include "image/png_writer.h"

namespace {

// The mosaic of a camera picture of gradients, with the shipped sheet.
const Pixel32* Mosaic() {
  static bool made = [] {
    ImageTableReset();
    ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
    ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
    ImageSlotLoadJpeg(MOZERIA_SOURCE_DIR "/favicons.jpg", kSheetSlot);
    BuildIconPalette();
    Pixel32* camera = ImageTable[kCameraSlot].pixels;
    for (int y = 0; y < kCameraHeight; ++y)
      for (int x = 0; x < kCameraWidth; ++x)
        camera[y * kCameraWidth + x] = (Pixel32)(x * 255 / 320) << 16 | (Pixel32)(y * 255 / 240) << 8 |
                                       (Pixel32)((x + y) * 255 / 560);
    ComposeMosaic();
    return true;
  }();
  (void)made;
  return ImageTable[kScreenSlot].pixels;
}

void BM_WritePngFile(benchmark::State& state) {
  const Pixel32* pixels = Mosaic();
  size_t bytes = 0;
  for (auto _ : state) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    if (!WritePngFile(file, pixels, kScreenWidth, kScreenHeight)) state.SkipWithError("write failed");
    std::fclose(file);
    bytes = size;
    std::free(buffer);
  }
  state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_WritePngFile)->Unit(benchmark::kMillisecond);

void BM_GdkPixbufPng(benchmark::State& state) {
  const Pixel32* pixels = Mosaic();
  const char* level = state.range(0) == 1 ? "1" : "6";
  std::vector<guchar> rgb((size_t)kScreenWidth * kScreenHeight * 3);
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < (size_t)kScreenWidth * kScreenHeight; ++i) {
      rgb[i * 3] = (guchar)(pixels[i] >> 16);
      rgb[i * 3 + 1] = (guchar)(pixels[i] >> 8);
      rgb[i * 3 + 2] = (guchar)pixels[i];
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, kScreenWidth,
                                                 kScreenHeight, kScreenWidth * 3, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, "compression", level, nullptr))
      state.SkipWithError("save failed");
    bytes = size;
    g_free(buffer);
    g_object_unref(pixbuf);
  }
  state.counters["bytes"] = (double)bytes;
}
BENCHMARK(BM_GdkPixbufPng)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ComposeMosaic(benchmark::State& state) {
  Mosaic();
  for (auto _ : state) {
    ComposeMosaic();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeMosaic)->Unit(benchmark::kMillisecond);

// A folder of the benchmark's own under /tmp, emptied after each save.
std::string SaveFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/mozeria-bench-save-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

void BM_SavePictureIn(benchmark::State& state) {
  const Pixel32* pixels = Mosaic();
  const std::string folder = SaveFolder();
  const time_t when = std::time(nullptr);
  // The saver names each file on standard output; not here.
  std::fflush(stdout);
  const int out = dup(1), null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  for (auto _ : state) {
    if (!ImageSavePictureIn(folder, pixels, kScreenWidth, kScreenHeight, when)) state.SkipWithError("save failed");
    unlink((folder + "/" + PictureFileName(when, 1)).c_str());
  }
  std::fflush(stdout);
  dup2(out, 1);
  close(out);
  close(null);
}
BENCHMARK(BM_SavePictureIn)->Unit(benchmark::kMillisecond);

void BM_PngStraightToItsName(benchmark::State& state) {
  const Pixel32* pixels = Mosaic();
  const std::string path = SaveFolder() + "/straight.png";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file || !WritePngFile(file, pixels, kScreenWidth, kScreenHeight)) state.SkipWithError("write failed");
    if (file) std::fclose(file);
    unlink(path.c_str());
  }
}
BENCHMARK(BM_PngStraightToItsName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

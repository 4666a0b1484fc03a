// A consumer of the shared camera "Mozeria" (GStreamer's pipewiresrc), and
// what it must receive while Mozeria shows the test pattern: the mosaic of
// the pattern not mirrored, as the scalar reference makes it.
//   share_check bgrx <favicons.jpg> <frames>   every frame equals it, block for block
//   share_check i420 <favicons.jpg> <frames>   every frame's luma is within 40 dB of it
//   share_check rate <seconds> <rate>          the frames in that time keep the rate (3 %)
//   share_check count <frames>                 that many frames come, none later than 10 s
// The pattern's noise corner changes every frame; as in mosaic_check, only
// blocks whose camera pixels stay the same are compared.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

bool GrabNewFrame(const std::vector<Pixel32>& previous, std::vector<Pixel32>* frame) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    GrabFrame();
    const Pixel32* pixels = ImageTable[kCameraSlot].pixels;
    if (std::memcmp(pixels, previous.data(), sizeof(Pixel32) * kCameraPixels) != 0) {
      frame->assign(pixels, pixels + kCameraPixels);
      return true;
    }
    Sleep(10);
  }
  return false;
}

// The unmirrored mosaic of the test pattern, and which of its blocks stay still.
bool ExpectedPicture(const char* sheet, std::vector<Pixel32>* expected, std::vector<bool>* still) {
  ImageTableReset();
  // GStreamer's list of cameras would offer the shared one too, with a
  // dialog: this camera is looked for where no PipeWire answers.
  setenv("PIPEWIRE_REMOTE", "share-check-no-such-remote", 1);
  const bool started = CameraStart();
  unsetenv("PIPEWIRE_REMOTE");
  if (!started) return false;
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  std::memset(ImageTable[kCameraSlot].pixels, 0, sizeof(Pixel32) * kCameraPixels);
  std::vector<Pixel32> black(kCameraPixels, 0), first, second;
  if (!GrabNewFrame(black, &first) || !GrabNewFrame(first, &second)) return false;
  ImageSlotLoadJpeg(sheet, kSheetSlot);
  CheckIconSheetSize(sheet);
  BuildIconPalette();
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  std::memcpy(ImageTable[kCameraSlot].pixels, first.data(), sizeof(Pixel32) * kCameraPixels);
  ComposeMosaicReference();
  expected->assign(kScreenPixels, 0);
  MosaicStampUnmirrored(ImageTable[kScreenSlot].pixels, kScreenWidth, expected->data(), kScreenWidth);
  // Still in the camera picture's own (unmirrored) block order: the grab's
  // column c is the camera's 39 - c.
  still->assign(kBlocksAcross * kBlocksDown, true);
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column)
      for (int y = 0; y < kBlockSize; ++y) {
        const int at = (row * kBlockSize + y) * kCameraWidth + column * kBlockSize;
        if (std::memcmp(&first[at], &second[at], sizeof(Pixel32) * kBlockSize) != 0)
          (*still)[row * kBlocksAcross + (kBlocksAcross - 1 - column)] = false;
      }
  return true;
}

GstElement* Consumer(const char* format) {
  const std::string description = std::string("pipewiresrc target-object=Mozeria ! video/x-raw,format=") +
                                  format + ",width=640,height=480 ! appsink name=sink sync=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) {
    std::fprintf(stderr, "share_check: %s\n", error ? error->message : "no pipeline");
    return nullptr;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  return pipeline;
}

// The next frame's bytes, or false after 10 s without one.
bool NextFrame(GstElement* pipeline, std::vector<uint8_t>* bytes) {
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
  gst_object_unref(sink);
  if (!sample) return false;
  GstMapInfo map;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  gst_buffer_map(buffer, &map, GST_MAP_READ);
  bytes->assign(map.data, map.data + map.size);
  gst_buffer_unmap(buffer, &map);
  gst_sample_unref(sample);
  return true;
}

void Stop(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

// Luma as a BT.601 limited-range stream carries it (the format's default at
// this size).
double Luma(Pixel32 p) {
  const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
}

int CheckFrames(const char* format, const char* sheet, int frames) {
  std::vector<Pixel32> expected;
  std::vector<bool> still;
  if (!ExpectedPicture(sheet, &expected, &still)) {
    std::fprintf(stderr, "share_check: no frames from the test pattern\n");
    return 2;
  }
  GstElement* pipeline = Consumer(format);
  if (!pipeline) return 2;
  const bool bgrx = std::strcmp(format, "BGRx") == 0;
  double worst = 1000;
  int wrong = 0;
  std::vector<uint8_t> bytes;
  for (int n = 0; n < frames; ++n) {
    if (!NextFrame(pipeline, &bytes)) {
      std::fprintf(stderr, "share_check: frame %d did not come\n", n);
      Stop(pipeline);
      return 1;
    }
    if (bgrx) {
      if (bytes.size() < (size_t)kScreenPixels * 4) return 1;
      std::vector<uint8_t> rgb((size_t)kScreenPixels * 3);
      for (int i = 0; i < kScreenPixels; ++i)
        for (int c = 0; c < 3; ++c) rgb[(size_t)i * 3 + c] = bytes[(size_t)i * 4 + 2 - c];
      int compared = 0;
      wrong += DifferingBlocks(rgb, expected.data(), still, &compared, "share_check") != 0;
      if (compared < kBlocksAcross * kBlocksDown * 3 / 4) return 1;
    } else {
      if (bytes.size() < (size_t)kScreenPixels) return 1;
      double squares = 0;
      long count = 0;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          if (!still[(y / kIconSize) * kBlocksAcross + x / kIconSize]) continue;
          const double d = bytes[(size_t)y * kScreenWidth + x] - Luma(expected[(size_t)y * kScreenWidth + x]);
          squares += d * d;
          ++count;
        }
      const double mse = squares / (double)count;
      const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
      if (psnr < worst) worst = psnr;
    }
  }
  Stop(pipeline);
  if (bgrx) {
    std::printf("share_check: %d frames, %d differ\n", frames, wrong);
    return wrong == 0 ? 0 : 1;
  }
  std::printf("share_check: %d frames, worst luma PSNR %.1f dB\n", frames, worst);
  return worst >= 40 ? 0 : 1;
}

int CheckRate(double seconds, double rate) {
  GstElement* pipeline = Consumer("BGRx");
  if (!pipeline) return 2;
  std::vector<uint8_t> bytes;
  if (!NextFrame(pipeline, &bytes)) return 1;  // counting starts once frames flow
  const gint64 start = g_get_monotonic_time();
  long frames = 0;
  while (g_get_monotonic_time() - start < (gint64)(seconds * 1e6)) {
    if (!NextFrame(pipeline, &bytes)) break;
    ++frames;
  }
  Stop(pipeline);
  const double expected = seconds * rate;
  std::printf("share_check: %ld frames in %.1f s (%.0f expected)\n", frames, seconds, expected);
  return std::fabs(frames - expected) <= 0.03 * expected ? 0 : 1;
}

// Reads `frames` frames, each within 10 s.
int CheckCount(int frames) {
  GstElement* pipeline = Consumer("BGRx");
  if (!pipeline) return 2;
  std::vector<uint8_t> bytes;
  int n = 0;
  while (n < frames && NextFrame(pipeline, &bytes)) ++n;
  Stop(pipeline);
  return n == frames ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  if (argc == 4 && std::strcmp(argv[1], "bgrx") == 0) return CheckFrames("BGRx", argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "i420") == 0) return CheckFrames("I420", argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) return CheckCount(std::atoi(argv[2]));
  if (argc == 4 && std::strcmp(argv[1], "rate") == 0) return CheckRate(std::atof(argv[2]), std::atof(argv[3]));
  std::fprintf(stderr, "usage: share_check bgrx|i420 <favicons.jpg> <frames> | rate <seconds> <rate>\n");
  return 2;
}

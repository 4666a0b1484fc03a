// A consumer of the shared camera "Mozeria" (GStreamer's pipewiresrc), and
// what it must receive while Mozeria shows the test pattern: the mosaic of
// the pattern not mirrored, as the scalar reference makes it.
//   share_check bgrx <favicons.jpg> <frames>   every frame equals it, block for block
//   share_check i420 <favicons.jpg> <frames>   every frame's luma is within 40 dB of it
//   share_check rate <seconds> <rate>          the frames in that time keep the rate (3 %)
//   share_check count <frames>                 that many frames come, none later than 10 s
//   share_check file <favicons.jpg|-> <file> <frames> <seconds> [<dropped>]
//                                              a recording decodes to the end, as recorded:
//                                              its frames and the dropped ones together
//   share_check moving <favicons.jpg> <file>   a recording of stand-in camera M shows its
//                                              frames in the order the camera gave them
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
#include "camera/camera_crop.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "platform/win32.h"
#include "screen_check.h"
#include "standin_cameras.h"
#include "standin_picture.h"

namespace {

constexpr int kCameraPixels = kCameraWidth * kCameraHeight;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

// The mosaic of the test pattern, unmirrored (as shared) or as the window
// shows it (as recorded), and which of its blocks stay still.
bool ExpectedPicture(const char* sheet, bool shown, std::vector<Pixel32>* expected, std::vector<bool>* still) {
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
  if (shown)
    std::memcpy(expected->data(), ImageTable[kScreenSlot].pixels, sizeof(Pixel32) * kScreenPixels);
  else
    MosaicStampUnmirrored(ImageTable[kScreenSlot].pixels, kScreenWidth, expected->data(), kScreenWidth);
  // Still in the camera picture's own (unmirrored) block order: the grab's
  // column c is the camera's 39 - c.
  still->assign(kBlocksAcross * kBlocksDown, true);
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column)
      for (int y = 0; y < kBlockSize; ++y) {
        const int at = (row * kBlockSize + y) * kCameraWidth + column * kBlockSize;
        if (std::memcmp(&first[at], &second[at], sizeof(Pixel32) * kBlockSize) != 0)
          (*still)[row * kBlocksAcross + (shown ? column : kBlocksAcross - 1 - column)] = false;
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

// The luma PSNR of a 640 x 480 I420 frame against the expected picture, over
// the still blocks.
double LumaPsnr(const uint8_t* y, const std::vector<Pixel32>& expected, const std::vector<bool>& still) {
  double squares = 0;
  long count = 0;
  for (int row = 0; row < kScreenHeight; ++row)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (!still[(row / kIconSize) * kBlocksAcross + x / kIconSize]) continue;
      const double d = y[(size_t)row * kScreenWidth + x] - Luma(expected[(size_t)row * kScreenWidth + x]);
      squares += d * d;
      ++count;
    }
  const double mse = squares / (double)count;
  return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

int CheckFrames(const char* format, const char* sheet, int frames) {
  std::vector<Pixel32> expected;
  std::vector<bool> still;
  if (!ExpectedPicture(sheet, false, &expected, &still)) {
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
      const double psnr = LumaPsnr(bytes.data(), expected, still);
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

// A recording: decodes to the end, with rising times; its frames and the
// `dropped` ones it reported together `frames` +- 3 (-1: any), all of
// 640 x 480; `seconds` +- 0.2 s long (-1: any); every frame's luma within
// 38 dB of the shown mosaic of the test pattern (the sheet given), or
// without a sheet (sheet "-") frames that are not all the same.
int CheckFile(const char* sheet, const char* path, int frames, double seconds, int dropped) {
  std::vector<Pixel32> expected;
  std::vector<bool> still;
  const bool compare = std::strcmp(sheet, "-") != 0;
  if (compare && !ExpectedPicture(sheet, true, &expected, &still)) return 2;
  gchar* location = g_strescape(path, nullptr);
  const std::string description = std::string("filesrc location=\"") + location +
                                  "\" ! decodebin ! video/x-raw,format=I420,width=640,height=480 ! appsink name=sink sync=false";
  g_free(location);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (!pipeline) return 2;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  int count = 0, distinct = 0;
  double worst = 99;
  GstClockTime last = GST_CLOCK_TIME_NONE, end = 0;
  bool rising = true;
  std::vector<uint8_t> previous;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND)) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (last != GST_CLOCK_TIME_NONE && pts <= last) rising = false;
    last = pts;
    end = pts + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    if (compare) {
      const double psnr = LumaPsnr(map.data, expected, still);
      if (psnr < worst) worst = psnr;
    }
    if (previous.size() != (size_t)kScreenPixels ||
        std::memcmp(previous.data(), map.data, kScreenPixels) != 0)
      ++distinct;
    previous.assign(map.data, map.data + kScreenPixels);
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
    ++count;
  }
  const bool reachedEnd = gst_app_sink_is_eos(GST_APP_SINK(sink));
  gst_object_unref(sink);
  Stop(pipeline);
  const double length = (double)end / 1e9;
  std::printf("share_check: %d frames (%d distinct), %.2f s, worst luma PSNR %.1f dB, times %s, %s\n", count,
              distinct, length, worst, rising ? "rising" : "NOT rising", reachedEnd ? "to the end" : "NOT to the end");
  bool ok = reachedEnd && rising && count > 0;
  if (frames >= 0) ok = ok && std::abs(count + dropped - frames) <= 3;
  if (seconds >= 0) ok = ok && std::fabs(length - seconds) <= 0.2;
  if (compare) ok = ok && worst >= 38;
  else ok = ok && distinct > count / 2;
  return ok ? 0 : 1;
}

// The mosaic as the window shows it of each of stand-in camera M's
// pictures: frame n of the camera shows picture n mod kStandinRollFrames.
std::vector<std::vector<Pixel32>> MovingMosaics(const char* sheet) {
  constexpr int kWidth = 320, kHeight = 240;  // the moving camera's one mode
  ImageTableReset();
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  ImageSlotLoadJpeg(sheet, kSheetSlot);
  CheckIconSheetSize(sheet);
  BuildIconPalette();
  std::vector<uint32_t> picture((size_t)kWidth * kHeight), bottomUp(picture.size());
  StandinPicture(picture.data(), kWidth, kHeight, kWidth, StandinLabel('M', "BGRx", kWidth, kHeight, 30, 1, 0));
  std::vector<std::vector<Pixel32>> mosaics;
  for (int n = 0; n < kStandinRollFrames; ++n) {
    const int shift = n * kStandinStep;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        bottomUp[(size_t)(kHeight - 1 - y) * kWidth + x] = picture[(size_t)y * kWidth + (x + shift) % kWidth];
    CameraCropMirrorReference(ImageTable[kCameraSlot].pixels, bottomUp.data(), kWidth, kHeight);
    ComposeMosaicReference();
    const Pixel32* shown = ImageTable[kScreenSlot].pixels;
    mosaics.emplace_back(shown, shown + kScreenPixels);
  }
  return mosaics;
}

// The luma PSNR over every `rowStep`-th row.
double RowsPsnr(const uint8_t* y, const std::vector<Pixel32>& expected, int rowStep) {
  double squares = 0;
  long count = 0;
  for (int row = rowStep / 2; row < kScreenHeight; row += rowStep)
    for (int x = 0; x < kScreenWidth; ++x) {
      const double d = y[(size_t)row * kScreenWidth + x] - Luma(expected[(size_t)row * kScreenWidth + x]);
      squares += d * d;
      ++count;
    }
  const double mse = squares / (double)count;
  return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

// Every frame of the recording is the mosaic of one of the camera's
// pictures (luma PSNR >= 30 dB: the whole picture moves by an icon a frame,
// the hardest a video encoder is given; the test pattern's frames are held
// to 38 dB), and from each frame to the next the camera
// moves on: mostly one picture, sometimes more (a frame the loop or the
// encoder missed), none where the camera was late and the last picture was
// repeated, never back.
int CheckMoving(const char* sheet, const char* path) {
  const std::vector<std::vector<Pixel32>> mosaics = MovingMosaics(sheet);
  gchar* location = g_strescape(path, nullptr);
  const std::string description = std::string("filesrc location=\"") + location +
                                  "\" ! decodebin ! videoconvert ! video/x-raw,format=I420,width=640,height=480 "
                                  "! appsink name=sink sync=false";
  g_free(location);
  GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
  if (!pipeline) return 2;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  int count = 0, previous = -1, ones = 0, backwards = 0;
  int steps[kStandinRollFrames] = {};
  double worst = 99;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND)) {
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    // The nearest picture on a row of each icon row, then the whole frame.
    int best = 0;
    double bestPsnr = -1;
    for (int n = 0; n < kStandinRollFrames; ++n) {
      const double psnr = RowsPsnr(map.data, mosaics[n], kIconSize);
      if (psnr > bestPsnr) bestPsnr = psnr, best = n;
    }
    const double psnr = RowsPsnr(map.data, mosaics[best], 1);
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
    if (psnr < worst) worst = psnr;
    if (previous >= 0) {
      const int step = (best - previous + kStandinRollFrames) % kStandinRollFrames;
      ++steps[step];
      ones += step == 1;
      // More than a few pictures on is the picture going back.
      backwards += step > 5;
    }
    previous = best;
    ++count;
  }
  const bool reachedEnd = gst_app_sink_is_eos(GST_APP_SINK(sink));
  gst_object_unref(sink);
  Stop(pipeline);
  std::printf("share_check: %d frames of the moving camera, worst luma PSNR %.1f dB, moved on by", count, worst);
  for (int step = 0; step < kStandinRollFrames; ++step)
    if (steps[step]) std::printf(" %d: %d,", step, steps[step]);
  std::printf(" %s\n", reachedEnd ? "to the end" : "NOT to the end");
  return reachedEnd && count >= 10 && worst >= 30 && backwards == 0 && ones >= (count - 1) * 8 / 10 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  if (argc == 4 && std::strcmp(argv[1], "bgrx") == 0) return CheckFrames("BGRx", argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "i420") == 0) return CheckFrames("I420", argv[2], std::atoi(argv[3]));
  if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "file") == 0)
    return CheckFile(argv[2], argv[3], std::atoi(argv[4]), std::atof(argv[5]), argc == 7 ? std::atoi(argv[6]) : 0);
  if (argc == 4 && std::strcmp(argv[1], "moving") == 0) return CheckMoving(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "count") == 0) return CheckCount(std::atoi(argv[2]));
  if (argc == 4 && std::strcmp(argv[1], "rate") == 0) return CheckRate(std::atof(argv[2]), std::atof(argv[3]));
  std::fprintf(stderr,
               "usage: share_check bgrx|i420 <favicons.jpg> <frames> | rate <seconds> <rate> | count <frames>\n"
               "       | file <favicons.jpg|-> <file> <frames> <seconds> [<dropped>] | moving <favicons.jpg> <file>\n");
  return 2;
}

// The real camera library on a machine without a camera: the test pattern,
// through the library's own calls and through CameraStart and GrabFrame.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "image/image_table.h"
#include "platform/dsvl.h"
#include "real_camera_support.h"

namespace {

constexpr char kDocument[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"true\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

struct Held {
  MemoryBufferHandle handle;
  BYTE* pixels;
  int64_t sample;
};

HRESULT Take(DSVL_VideoSource* s, Held* h) {
  return s->CheckoutMemoryBuffer(&h->handle, &h->pixels, nullptr, nullptr, nullptr, &h->sample);
}

class TestPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    if (MachineHasCamera()) GTEST_SKIP() << "this machine has a camera; the test pattern needs none";
  }
};

TEST_F(TestPattern, SourceDeliversBottomUpBarsAtAboutThirtyFramesPerSecond) {
  auto* s = new DSVL_VideoSource();  // never destroyed, like the program's
  LONG w = 0, h = 0;
  double fps = 0;
  _PIXELFORMAT format = PIXELFORMAT_UNKNOWN;
  EXPECT_LT(s->GetCurrentMediaFormat(&w, &h, &fps, &format), 0);  // nothing built yet
  EXPECT_LT(s->EnableMemoryBuffer(3, 3), 0);

  testing::internal::CaptureStderr();
  ASSERT_GE(s->BuildGraphFromXMLString(kDocument), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No camera was found; a test pattern is shown instead.\n");
  EXPECT_LT(s->BuildGraphFromXMLString(kDocument), 0);  // once only
  ASSERT_GE(s->GetCurrentMediaFormat(&w, &h, &fps, &format), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(fps, 30.0);
  EXPECT_EQ(format, PIXELFORMAT_RGB32);

  Held a, b, c, d;
  EXPECT_LT(Take(s, &a), 0);  // no buffers yet
  ASSERT_GE(s->EnableMemoryBuffer(3, 3), 0);
  EXPECT_LT(s->EnableMemoryBuffer(3, 3), 0);
  EXPECT_LT(Take(s, &a), 0);  // no frame yet
  ASSERT_GE(s->Run(), 0);
  EXPECT_LT(s->Run(), 0);

  ASSERT_EQ(s->WaitForNextSample(-1), 0u);
  uint32_t fw = 0, fh = 0;
  ASSERT_GE(s->CheckoutMemoryBuffer(&a.handle, &a.pixels, &fw, &fh, &format, &a.sample), 0);
  EXPECT_EQ(fw, 320u);
  EXPECT_EQ(fh, 240u);
  const auto* words = reinterpret_cast<const uint32_t*>(a.pixels);
  for (const BarProbe& p : SmpteProbes())  // buffer row 0 is the picture's bottom row
    EXPECT_EQ(Primaries(words[(239 - p.row) * 320 + p.column]), p.primaries)
        << "picture row " << p.row << ", column " << p.column;

  // The held buffer stays as it was while newer frames arrive (the pattern's
  // noise field changes every frame, so a rewrite would show).
  std::vector<uint32_t> copy(words, words + 320 * 240);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(s->WaitForNextSample(-1), 0u);
  EXPECT_EQ(std::memcmp(copy.data(), words, copy.size() * 4), 0);
  ASSERT_GE(Take(s, &b), 0);
  EXPECT_GT(b.sample, a.sample);
  EXPECT_NE(std::memcmp(copy.data(), b.pixels, copy.size() * 4), 0);

  // Three users at most.
  ASSERT_GE(Take(s, &c), 0);
  EXPECT_LT(Take(s, &d), 0);
  EXPECT_GE(s->CheckinMemoryBuffer(c.handle, false), 0);
  EXPECT_LT(s->CheckinMemoryBuffer(c.handle, false), 0);

  // About thirty frames a second: counted over a second and a bit.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_GE(Take(s, &c), 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double rate = (double)(c.sample - a.sample) / seconds;
  EXPECT_GT(rate, 20.0);
  EXPECT_LT(rate, 40.0);
  for (Held* held : {&a, &b, &c}) EXPECT_GE(s->CheckinMemoryBuffer(held->handle, false), 0);
}

TEST_F(TestPattern, BuildRefusesADocumentItDoesNotUnderstand) {
  auto* s = new DSVL_VideoSource();
  EXPECT_LT(s->BuildGraphFromXMLString("<dsvl_input><camera/></dsvl_input>"), 0);
  EXPECT_LT(s->BuildGraphFromXMLString(nullptr), 0);
  EXPECT_LT(s->Run(), 0);
}

// The whole way: CameraStart brings up the pattern and the holder threads,
// GrabFrame turns it top-down and mirrors it into slot 1.
TEST_F(TestPattern, GrabFrameShowsTheBarsMirrored) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(CameraStart());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No camera was found; a test pattern is shown instead.\n");
  ImageTableReset();
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  Pixel32* slot = ImageTable[kCameraSlot].pixels;
  std::fill(slot, slot + kCameraWidth * kCameraHeight, 0xDEADBEEFu);

  for (int tries = 0; tries < 500 && slot[0] == 0xDEADBEEFu; ++tries) {
    GrabFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(slot[0], 0xDEADBEEFu) << "no frame within five seconds";
  // Grab on for a while as the main loop would, beside the two holders.
  for (int pass = 0; pass < 30; ++pass) {
    GrabFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (const BarProbe& p : SmpteProbes())
    EXPECT_EQ(Primaries(slot[p.row * kCameraWidth + 319 - p.column]), p.primaries)
        << "picture row " << p.row << ", column " << p.column;
}

}  // namespace

// The outlets' rules on the simulated device: every new picture handed on
// in order, the last one repeated at the rate while none comes, drops
// counted when the consumer is slow or stuck and never a push that waits,
// the consumer side ending by itself, and every outlet closed at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "core/frame_signal.h"
#include "platform/video_out.h"
#include "sim/sim.h"
#include "sim/video_out_sim.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

VideoOutSettings Settings(int kind = kVideoOutCamera, double rate = 100) {
  VideoOutSettings s{};
  s.kind = kind;
  s.width = kWidth;
  s.height = kHeight;
  s.framesPerSecond = rate;
  s.name = "test";
  s.path = "/nonexistent/test.webm";
  return s;
}

std::vector<Pixel32> Picture(Pixel32 value) { return std::vector<Pixel32>(kWidth * kHeight, value); }

// Waits (at most 10 s, however loaded the machine) until `done` holds.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class VideoOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    sim::VideoSinkReset();
  }
  void TearDown() override {
    sim::VideoSinkReset();  // lets a held sink go first
    VideoOutCloseAll(0);
  }
  static size_t Sent(int sink = 0) { return sim::VideoSinkAt(sink).sent.size(); }
};

TEST_F(VideoOutTest, SettingsThatCannotWorkAreRefused) {
  struct Case {
    const char* what;
    VideoOutSettings settings;
  } cases[] = {
      {"no kind", [] { auto s = Settings(); s.kind = 0; return s; }()},
      {"no width", [] { auto s = Settings(); s.width = 0; return s; }()},
      {"negative height", [] { auto s = Settings(); s.height = -1; return s; }()},
      {"huge", [] { auto s = Settings(); s.width = 100000; return s; }()},
      {"no rate", Settings(kVideoOutCamera, 0)},
      {"rate not a number", Settings(kVideoOutCamera, 0.0 / 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VideoOutOpen(&c.settings), nullptr);
    EXPECT_STRNE(VideoOutOpenFailure(), "");
  }
  EXPECT_EQ(VideoOutOpen(nullptr), nullptr);
  EXPECT_EQ(sim::VideoSinksOpened(), 0);
}

TEST_F(VideoOutTest, OpenFailureIsTheDevicesWords) {
  sim::VideoSinkFailOpen("PipeWire is not running");
  const VideoOutSettings s = Settings();
  EXPECT_EQ(VideoOutOpen(&s), nullptr);
  EXPECT_STREQ(VideoOutOpenFailure(), "PipeWire is not running");
}

// Each push is handed on as it was pushed; a file's clock starts at its
// first picture, a camera's is the platform's clock; time never runs back.
TEST_F(VideoOutTest, PicturesGoOutInOrderWithRisingTimes) {
  for (int kind : {kVideoOutCamera, kVideoOutFile}) {
    SCOPED_TRACE(kind);
    sim::VideoSinkReset();
    const VideoOutSettings s = Settings(kind, 1);  // no repeat within the test
    VideoOut* out = VideoOutOpen(&s);
    ASSERT_NE(out, nullptr);
    for (Pixel32 value : {1u, 2u, 3u}) {
      std::vector<Pixel32> p = Picture(value);
      ASSERT_TRUE(VideoOutPush(out, p.data(), kWidth));
      ASSERT_TRUE(Eventually([&] { return Sent() == value; }));
    }
    const sim::VideoSinkView v = sim::VideoSinkAt(0);
    ASSERT_EQ(v.sent.size(), 3u);
    EXPECT_EQ(v.sent[0].first, 1u);
    EXPECT_EQ(v.sent[2].first, 3u);
    EXPECT_EQ(v.sent[1].checksum, sim::PictureChecksum(Picture(2).data(), kWidth * kHeight));
    if (kind == kVideoOutFile) {
      EXPECT_EQ(v.sent[0].ptsNs, 0);
    }
    EXPECT_GT(v.sent[1].ptsNs, v.sent[0].ptsNs);
    EXPECT_GT(v.sent[2].ptsNs, v.sent[1].ptsNs);
    EXPECT_EQ(v.sent[0].durationNs, 1000000000);
    const VideoOutStatusReport r = VideoOutClose(out, 1234);
    EXPECT_EQ(r.pushed, 3u);
    EXPECT_EQ(r.sent, 3u);
    EXPECT_EQ(r.dropped, 0u);
    EXPECT_TRUE(sim::VideoSinkAt(0).closed);
    EXPECT_EQ(sim::VideoSinkAt(0).finishMs, 1234);
  }
}

// However close together the camera frames behind two pictures arrived (a
// repeat, then the late frame it stood in for), each goes out at least a
// millisecond after the one before, the finest time a WebM file keeps.
TEST_F(VideoOutTest, PicturesAreAtLeastAMillisecondApart) {
  for (int kind : {kVideoOutCamera, kVideoOutFile}) {
    SCOPED_TRACE(kind);
    sim::VideoSinkReset();
    const VideoOutSettings s = Settings(kind, 1);
    VideoOut* out = VideoOutOpen(&s);
    ASSERT_NE(out, nullptr);
    sim::VideoSinkHold(true);
    const int64_t arrived = FrameSignalNowNs();
    std::vector<Pixel32> first = Picture(1), second = Picture(2);
    FrameSignalTaken(1001, arrived);
    ASSERT_TRUE(VideoOutPush(out, first.data(), kWidth));
    ASSERT_TRUE(Eventually([] { return sim::VideoSinkSendsHeld() == 1; }));  // taken, not replaced
    FrameSignalTaken(1002, arrived + 100000);  // 0.1 ms later
    ASSERT_TRUE(VideoOutPush(out, second.data(), kWidth));
    sim::VideoSinkHold(false);
    ASSERT_TRUE(Eventually([] { return Sent() == 2; }));
    const sim::VideoSinkView v = sim::VideoSinkAt(0);
    EXPECT_GE(v.sent[1].ptsNs - v.sent[0].ptsNs, 1000000);
    VideoOutClose(out, 0);
  }
}

// A picture whose rows lie further apart than its width is read row by row.
TEST_F(VideoOutTest, StrideIsHonoured) {
  const VideoOutSettings s = Settings(kVideoOutCamera, 1);
  VideoOut* out = VideoOutOpen(&s);
  ASSERT_NE(out, nullptr);
  std::vector<Pixel32> wide((size_t)(kWidth + 7) * kHeight, 0xDEAD);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) wide[(size_t)y * (kWidth + 7) + x] = 5;
  EXPECT_FALSE(VideoOutPush(out, wide.data(), kWidth - 1));  // rows overlapping: refused
  ASSERT_TRUE(VideoOutPush(out, wide.data(), kWidth + 7));
  ASSERT_TRUE(Eventually([] { return Sent() == 1; }));
  EXPECT_EQ(sim::VideoSinkAt(0).sent[0].checksum, sim::PictureChecksum(Picture(5).data(), kWidth * kHeight));
}

// While nothing new comes (the camera stalls, or there is none), the last
// picture goes out again at the rate, with rising times.
TEST_F(VideoOutTest, LastPictureRepeatsWhileNoneComes) {
  const VideoOutSettings s = Settings(kVideoOutCamera, 200);
  VideoOut* out = VideoOutOpen(&s);
  ASSERT_NE(out, nullptr);
  std::vector<Pixel32> p = Picture(7);
  ASSERT_TRUE(VideoOutPush(out, p.data(), kWidth));
  ASSERT_TRUE(Eventually([] { return Sent() >= 5; }));
  const VideoOutStatusReport r = VideoOutClose(out, 0);
  EXPECT_EQ(r.pushed, 1u);
  EXPECT_GE(r.repeated, 4u);
  EXPECT_EQ(r.sent, r.repeated + 1);
  const sim::VideoSinkView v = sim::VideoSinkAt(0);
  for (size_t i = 1; i < v.sent.size(); ++i) {
    EXPECT_EQ(v.sent[i].checksum, v.sent[0].checksum);
    EXPECT_GT(v.sent[i].ptsNs, v.sent[i - 1].ptsNs);
  }
}

// A stuck consumer never holds up a push: pictures that come while it is
// stuck replace each other, each replaced one counted as dropped, and the
// newest goes out once it moves again.
TEST_F(VideoOutTest, StuckConsumerDropsAndNeverBlocksThePush) {
  const VideoOutSettings s = Settings(kVideoOutCamera, 1);
  VideoOut* out = VideoOutOpen(&s);
  ASSERT_NE(out, nullptr);
  sim::VideoSinkHold(true);
  std::vector<Pixel32> first = Picture(1);
  ASSERT_TRUE(VideoOutPush(out, first.data(), kWidth));  // taken, then stuck in the send
  ASSERT_TRUE(Eventually([] { return sim::VideoSinkSendsHeld() == 1; }));
  auto pushes = std::async(std::launch::async, [&] {
    for (Pixel32 value = 2; value <= 10; ++value) {
      std::vector<Pixel32> p = Picture(value);
      if (!VideoOutPush(out, p.data(), kWidth)) return false;
    }
    return true;
  });
  ASSERT_EQ(pushes.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "a push waited";
  EXPECT_TRUE(pushes.get());
  EXPECT_EQ(Sent(), 0u);
  sim::VideoSinkHold(false);
  ASSERT_TRUE(Eventually([] { return Sent() == 2; }));
  const VideoOutStatusReport r = VideoOutClose(out, 0);
  EXPECT_EQ(r.pushed, 10u);
  EXPECT_EQ(r.dropped, 8u);  // 2 to 9 were replaced before they went out
  EXPECT_EQ(sim::VideoSinkAt(0).sent[0].first, 1u);
  EXPECT_EQ(sim::VideoSinkAt(0).sent[1].first, 10u);
}

// A picture pushed while the one before is still being sent goes out before
// the close ends the outlet: a file's last frame is kept, and every push is
// either sent or counted as dropped.
TEST_F(VideoOutTest, PictureWaitingAtTheCloseStillGoesOut) {
  const VideoOutSettings s = Settings(kVideoOutFile, 1);
  VideoOut* out = VideoOutOpen(&s);
  ASSERT_NE(out, nullptr);
  sim::VideoSinkHold(true);
  std::vector<Pixel32> first = Picture(1), last = Picture(2);
  ASSERT_TRUE(VideoOutPush(out, first.data(), kWidth));
  ASSERT_TRUE(Eventually([] { return sim::VideoSinkSendsHeld() == 1; }));
  ASSERT_TRUE(VideoOutPush(out, last.data(), kWidth));
  auto closed = std::async(std::launch::async, [&] { return VideoOutClose(out, 0); });
  ASSERT_TRUE(Eventually([] { return sim::CountOf("VideoOutClose") == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the close is waiting for the send
  sim::VideoSinkHold(false);
  const VideoOutStatusReport r = closed.get();
  EXPECT_EQ(r.pushed, 2u);
  EXPECT_EQ(r.sent, 2u);
  EXPECT_EQ(r.dropped, 0u);
  ASSERT_EQ(Sent(), 2u);
  EXPECT_EQ(sim::VideoSinkAt(0).sent[1].first, 2u);
}

// No room at the consumer is a drop; nobody reading is not.
TEST_F(VideoOutTest, ConsumerAnswersCountAsTheyShould) {
  struct Case {
    int answer;
    bool drops;
  } cases[] = {{1 /* kSinkNoRoom */, true}, {2 /* kSinkIdle */, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    sim::VideoSinkReset();
    sim::VideoSinkAnswer(c.answer);
    const VideoOutSettings s = Settings(kVideoOutCamera, 1);
    VideoOut* out = VideoOutOpen(&s);
    ASSERT_NE(out, nullptr);
    std::vector<Pixel32> p = Picture(1);
    ASSERT_TRUE(VideoOutPush(out, p.data(), kWidth));
    ASSERT_TRUE(Eventually([] { return sim::VideoSinkAt(0).attempts >= 1; }));
    const VideoOutStatusReport r = VideoOutClose(out, 0);
    EXPECT_EQ(r.sent, 0u);
    EXPECT_EQ(r.dropped, c.drops ? 1u : 0u);
    EXPECT_FALSE(r.ended);
  }
}

// The consumer side ends by itself (PipeWire goes away): the outlet says
// why, and takes no more pictures; also when nothing is being sent.
TEST_F(VideoOutTest, ConsumerSideEndingEndsTheOutlet) {
  for (bool pushing : {true, false}) {
    SCOPED_TRACE(pushing);
    sim::VideoSinkReset();
    const VideoOutSettings s = Settings(kVideoOutCamera, 1);
    VideoOut* out = VideoOutOpen(&s);
    ASSERT_NE(out, nullptr);
    sim::VideoSinkEnd("PipeWire went away");
    std::vector<Pixel32> p = Picture(1);
    if (pushing) VideoOutPush(out, p.data(), kWidth);
    ASSERT_TRUE(Eventually([&] { return VideoOutStatus(out).ended; }));
    EXPECT_STREQ(VideoOutStatus(out).failure, "PipeWire went away");
    EXPECT_FALSE(VideoOutPush(out, p.data(), kWidth));
    VideoOutClose(out, 0);
  }
}

// Without a camera the first push is the only one wanted; the outlet
// repeats it.
TEST_F(VideoOutTest, WithoutACameraOnlyTheFirstPictureIsWanted) {
  const VideoOutSettings s = Settings(kVideoOutCamera, 1);
  VideoOut* out = VideoOutOpen(&s);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(VideoOutWants(out));
  std::vector<Pixel32> p = Picture(1);
  ASSERT_TRUE(VideoOutPush(out, p.data(), kWidth));
  EXPECT_FALSE(VideoOutWants(out));
  EXPECT_FALSE(VideoOutWants(nullptr));
  VideoOutClose(out, 0);
}

TEST_F(VideoOutTest, CloseAllEndsEveryOutlet) {
  const VideoOutSettings camera = Settings(kVideoOutCamera), file = Settings(kVideoOutFile);
  ASSERT_NE(VideoOutOpen(&camera), nullptr);
  ASSERT_NE(VideoOutOpen(&file), nullptr);
  VideoOutCloseAll(2000);
  ASSERT_EQ(sim::VideoSinksOpened(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(sim::VideoSinkAt(i).closed);
    EXPECT_EQ(sim::VideoSinkAt(i).finishMs, 2000);
  }
}

}  // namespace

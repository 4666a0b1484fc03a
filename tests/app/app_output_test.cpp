// "Share as camera" and "Start recording" while the program runs on the
// simulated platform: the menu entries turn the outlets on and off, the
// check mark, the entry's text and the title follow, the pictures handed on
// are the unmirrored mosaic (shared) and the mosaic as shown (recorded),
// failures are said and leave the entries off, and shut-down, however the
// loop ended, closes both before the window goes.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "../support/picture_home.h"
#include "app_fixture.h"
#include "display/display.h"
#include "display/display_state.h"
#include "mosaic/mosaic.h"
#include "output/output.h"
#include "output/output_internal.h"
#include "platform/video_out.h"
#include "platform/win32.h"
#include "sim/video_out_sim.h"

namespace {

constexpr int kCamera = 1, kFile = 2;  // VideoOutKind

class AppOutputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    videos = PrivateHome() + "/Filme";
    std::system(("rm -rf '" + videos + "'").c_str());
    SetPicturesSetting("XDG_VIDEOS_DIR=\"$HOME/Filme\"");
  }
  void TearDown() override {
    OutputStopAll();  // a test that failed half-way leaves nothing running
    AppTest::TearDown();
  }

  static HWND Window() { return DisplayStateView().window; }

  // The menu entry with that text as the menu shows it once it opens (its
  // entries brought up to date then), or null.
  static const sim::MenuEntry* Entry(const char* text) {
    static sim::WindowView view;
    sim::RequestContextMenu(Window(), 10, 10);
    view = sim::ViewWindow(Window());
    const size_t length = std::strlen(text);
    for (int i = 0; i < view.menuEntryCount; ++i) {
      const char* shown = view.menu[i].text;  // the entry's key after a tab
      if (std::strncmp(shown, text, length) == 0 && (shown[length] == '\0' || shown[length] == '\t'))
        return &view.menu[i];
    }
    return nullptr;
  }
  static bool Checked(const char* text) { return Entry(text) && (Entry(text)->flags & MF_CHECKED); }
  static std::string Title() { return sim::ViewWindow(Window()).title; }

  // Opens the menu and chooses the entry, as a user does, then runs passes
  // until the title has caught up.
  static void Choose(const char* text) {
    sim::RequestContextMenu(Window(), 10, 10);
    ASSERT_TRUE(sim::ChooseMenuEntry(Window(), text)) << text;
    AppPass();
    AppPass();
  }

  // Passes until `done` holds (at most 10 s, however loaded the machine).
  template <typename Done>
  static bool PassUntil(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      AppPass();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Whether a sink has been handed a picture with this checksum.
  static bool Sent(int sink, uint64_t checksum) {
    for (const sim::SentPicture& p : sim::VideoSinkAt(sink).sent)
      if (p.checksum == checksum) return true;
    return false;
  }

  std::string videos;
};

// A camera picture whose mosaic differs from its mirror image.
std::vector<Pixel32> LopsidedFrame() {
  std::vector<Pixel32> frame(kCameraWidth * kCameraHeight, 0x00102030u);
  for (int y = 0; y < kCameraHeight; ++y)
    for (int x = 0; x < kCameraWidth / 4; ++x) frame[(size_t)y * kCameraWidth + x] = 0x00F0E020u;
  return frame;
}

uint64_t Checksum(const Pixel32* picture) {
  return sim::PictureChecksum(picture, (size_t)kScreenWidth * kScreenHeight);
}

TEST_F(AppOutputTest, ShareAsCameraSharesTheUnmirroredMosaicWhileChecked) {
  AppStart();
  AppPass();
  EXPECT_FALSE(Checked("Share as camera"));
  EXPECT_EQ(Title(), "Mozeria");

  Choose("Share as camera");
  ASSERT_EQ(sim::VideoSinksOpened(), 1);
  EXPECT_EQ(sim::VideoSinkAt(0).kind, kCamera);
  EXPECT_TRUE(Checked("Share as camera"));
  EXPECT_EQ(Title(), "Mozeria (sharing as camera)");

  const std::vector<Pixel32> frame = LopsidedFrame();
  sim::CameraPushFrame(frame.data());
  AppPass();
  std::vector<Pixel32> unmirrored((size_t)kScreenWidth * kScreenHeight);
  MosaicStampUnmirrored(ImageTable[kScreenSlot].pixels, kScreenWidth, unmirrored.data(), kScreenWidth);
  const uint64_t shared = Checksum(unmirrored.data()), shown = Checksum(ImageTable[kScreenSlot].pixels);
  ASSERT_NE(shared, shown) << "the frame must tell the two apart";
  EXPECT_TRUE(PassUntil([&] { return Sent(0, shared); }));
  EXPECT_FALSE(Sent(0, shown));

  Choose("Share as camera");
  EXPECT_TRUE(sim::VideoSinkAt(0).closed);
  EXPECT_FALSE(Checked("Share as camera"));
  EXPECT_EQ(Title(), "Mozeria");
  EXPECT_EQ(Shutdown(), 0u);
}

TEST_F(AppOutputTest, RecordingRecordsTheMosaicAsShownAndSaysTheFileAtBothEnds) {
  AppStart();
  AppPass();
  testing::internal::CaptureStdout();
  Choose("Start recording");
  const std::string started = testing::internal::GetCapturedStdout();
  ASSERT_EQ(sim::VideoSinksOpened(), 1);
  EXPECT_EQ(sim::VideoSinkAt(0).kind, kFile);
  const std::vector<std::string> files = SavedPictures(videos);
  ASSERT_EQ(files.size(), 1u) << "the videos folder was made and holds the file";
  const std::string file = videos + "/" + files[0];
  EXPECT_EQ(files[0].substr(files[0].size() - 5), ".webm");
  EXPECT_EQ(started, "Mozeria: recording into \"" + file + "\"\n");
  EXPECT_EQ(Entry("Start recording"), nullptr);
  ASSERT_NE(Entry("Stop recording"), nullptr);
  EXPECT_FALSE(Checked("Stop recording"));
  EXPECT_EQ(Title().rfind("Mozeria (recording 0:0", 0), 0u) << Title();

  const std::vector<Pixel32> frame = LopsidedFrame();
  sim::CameraPushFrame(frame.data());
  AppPass();
  const uint64_t shown = Checksum(ImageTable[kScreenSlot].pixels);
  EXPECT_TRUE(PassUntil([&] { return Sent(0, shown); }));

  // Beside sharing, the title says both.
  Choose("Share as camera");
  EXPECT_EQ(Title().rfind("Mozeria (sharing as camera, recording 0:0", 0), 0u) << Title();
  Choose("Share as camera");

  testing::internal::CaptureStdout();
  Choose("Stop recording");
  const std::string stopped = testing::internal::GetCapturedStdout();
  EXPECT_EQ(stopped.rfind("Mozeria: recorded 0:0", 0), 0u) << stopped;
  // (and ", 1 frame dropped" after it where a busy machine kept the
  // outlet's thread from the one picture before the next)
  EXPECT_NE(stopped.find(" into \"" + file + "\""), std::string::npos) << stopped;
  EXPECT_TRUE(sim::VideoSinkAt(0).closed);
  EXPECT_EQ(sim::VideoSinkAt(0).finishMs, kOutputFinishMs);
  EXPECT_NE(Entry("Start recording"), nullptr);
  EXPECT_EQ(Title(), "Mozeria");

  // A second recording in the same second gets a name of its own.
  testing::internal::CaptureStdout();
  Choose("Start recording");
  Choose("Stop recording");
  testing::internal::GetCapturedStdout();
  EXPECT_GE(SavedPictures(videos).size(), 2u);
  EXPECT_EQ(Shutdown(), 0u);
}

// A window nobody can see rests the pass, but not while an output takes
// the picture: the shared camera and the recording still get each new
// mosaic, and the window shows the newest once it is in sight again.
TEST_F(AppOutputTest, HiddenWindowStillFeedsTheOutputsThatAreOn) {
  AppStart();
  AppPass();
  HWND window = Window();
  sim::ObscureWindow(window, true);
  EXPECT_FALSE(AppPictureWanted());
  for (const char* entry : {"Share as camera", "Start recording"}) {
    SCOPED_TRACE(entry);
    testing::internal::CaptureStdout();
    Choose(entry);
    EXPECT_TRUE(AppPictureWanted());
    const int sink = sim::VideoSinksOpened() - 1;
    std::vector<Pixel32> frame = LopsidedFrame();
    frame[(size_t)sink * 9] ^= 0x00FFFFFFu;  // a picture of its own each time
    sim::CameraPushFrame(frame.data());
    AppPass();
    std::vector<Pixel32> picture(ImageTable[kScreenSlot].pixels,
                                 ImageTable[kScreenSlot].pixels + (size_t)kScreenWidth * kScreenHeight);
    if (sink == 0) MosaicStampUnmirrored(ImageTable[kScreenSlot].pixels, kScreenWidth, picture.data(), kScreenWidth);
    const uint64_t expected = Checksum(picture.data());
    EXPECT_TRUE(PassUntil([&] { return Sent(sink, expected); }));
    Choose(sink == 0 ? "Share as camera" : "Stop recording");
    testing::internal::GetCapturedStdout();
  }
  EXPECT_FALSE(AppPictureWanted());
  sim::ObscureWindow(window, false);
  EXPECT_TRUE(AppPictureWanted());
  EXPECT_EQ(Shutdown(), 0u);
}

// The entries' keys, while the window has the focus, do what choosing them does.
TEST_F(AppOutputTest, KeysStartAndStopSharingAndRecording) {
  AppStart();
  AppPass();
  testing::internal::CaptureStdout();
  const struct {
    int key;
    unsigned held;
    bool sharing, recording;  // after the key
  } kCases[] = {
      {'C', sim::kControl | sim::kShift, true, false}, {'R', sim::kControl, true, true},
      {'C', sim::kControl, true, true},  // Ctrl+C alone is not the share's key
      {'C', sim::kControl | sim::kShift, false, true}, {'R', sim::kControl, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (char)c.key << " held " << c.held);
    ASSERT_TRUE(sim::PressKey(Window(), c.key, c.held));
    AppPass();
    AppPass();
    EXPECT_EQ(ShareIsOn(), c.sharing);
    EXPECT_EQ(RecordIsOn(), c.recording);
    EXPECT_EQ(Checked("Share as camera"), c.sharing);
    EXPECT_EQ(Entry("Stop recording") != nullptr, c.recording);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Shutdown(), 0u);
}

// However the loop ends, shut-down stops sharing and finishes the recording
// first, while the window still stands, then ends with status 0 (the real
// device then ends the process by the signal that asked).
TEST_F(AppOutputTest, ShutdownClosesBothBeforeTheWindowHoweverTheLoopEnded) {
  for (bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "SIGTERM" : "window closed");
    SetUp();
    AppStart();
    AppPass();
    testing::internal::CaptureStdout();
    Choose("Share as camera");
    Choose("Start recording");
    ASSERT_EQ(sim::VideoSinksOpened(), 2);
    if (fromOutside)
      sim::SendConsoleEvent(CTRL_LOGOFF_EVENT);
    else
      DisplayWindowProc(Window(), WM_CLOSE, 0, 0);
    AppPass();
    ASSERT_TRUE(AppShouldStop());
    sim::ClearRecord();
    EXPECT_EQ(Shutdown(), 0u);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(" into \"" + videos + "/"), std::string::npos) << said;
    EXPECT_NE(said.find("Mozeria: recorded 0:0"), std::string::npos) << said;
    for (int sink : {0, 1}) EXPECT_TRUE(sim::VideoSinkAt(sink).closed) << sink;
    const std::vector<std::string> calls = sim::CallNames();
    const int destroyed = FirstIndexOf(calls, "DestroyWindow");
    ASSERT_GE(destroyed, 0);
    EXPECT_EQ(sim::CountOf("VideoOutClose"), 2);
    for (int i = destroyed; i < (int)calls.size(); ++i) EXPECT_NE(calls[i], "VideoOutClose");
    TearDown();
  }
}

// What goes wrong is said in one line; the entry stays or goes back off,
// the title with it, and the loop goes on.
TEST_F(AppOutputTest, FailuresAreSaidAndLeaveTheEntryOff) {
  // As root a folder without write permission is still writable: the videos
  // folder is put where none can be made, under a regular file.
  const std::string blocker = PrivateHome() + "/not-a-folder";
  std::fclose(std::fopen(blocker.c_str(), "w"));
  struct Case {
    const char* what;
    const char* entry;      // chosen
    void (*arrange)();      // before it is chosen
    void (*happen)();       // after, while it runs
    const char* line;       // on standard error (the start of it)
  } cases[] = {
      {"no PipeWire", "Share as camera", [] { sim::VideoSinkFailOpen("PipeWire is not running"); }, nullptr,
       "Mozeria: can't share the picture as a camera: PipeWire is not running\n"},
      {"PipeWire went away", "Share as camera", nullptr, [] { sim::VideoSinkEnd("PipeWire went away"); },
       "Mozeria: can't share the picture as a camera any more: PipeWire went away\n"},
      {"no encoder", "Start recording", [] { sim::VideoSinkFailOpen("GStreamer's element \"vp8enc\" is not installed"); },
       nullptr, "Mozeria: can't record into \""},
      {"videos folder cannot be made", "Start recording",
       [] { SetPicturesSetting("XDG_VIDEOS_DIR=\"$HOME/not-a-folder/Videos\""); }, nullptr,
       "Mozeria: can't record in \""},
      {"disk full", "Start recording", nullptr, [] { sim::VideoSinkEnd("No space left on device"); },
       "Mozeria: the recording \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AppStart();
    AppPass();
    if (c.arrange) c.arrange();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Choose(c.entry);
    if (c.happen) {
      c.happen();
      PassUntil([] { return !ShareIsOn() && !RecordIsOn(); });
    }
    const std::string said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(ShareIsOn());
    EXPECT_FALSE(RecordIsOn());
    AppPass();
    EXPECT_FALSE(Checked("Share as camera"));
    EXPECT_NE(Entry("Start recording"), nullptr);
    EXPECT_EQ(Title(), "Mozeria");
    EXPECT_FALSE(AppShouldStop());
    // A recording that never started leaves no file; one the disk stopped
    // keeps what was written.
    if (std::string(c.what) != "disk full") {
      EXPECT_TRUE(SavedPictures(videos).empty());
    }
    EXPECT_EQ(Shutdown(), 0u);
    TearDown();
  }
}

TEST(OutputLength, ReadsAsAClockDoes) {
  const struct {
    long seconds;
    const char* text;
  } cases[] = {{0, "0:00"}, {59, "0:59"}, {65, "1:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {36005, "10:00:05"}};
  for (const auto& c : cases) {
    char text[32] = "old";
    OutputLength(c.seconds, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace

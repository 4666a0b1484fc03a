// The window menu's output entries and the title on the simulated platform:
// what the program says the entries do, the check mark and the title that
// follow the outputs' state, and the window asked to close when the process
// is asked to end.
#include <cstring>

#include "display_sim_fixture.h"

namespace {

bool sharing = false;
int toggles = 0;
bool Sharing() { return sharing; }
void ToggleSharing() {
  ++toggles;
  sharing = !sharing;
}
int seconds = -1;
int RecordingSeconds() { return seconds; }
void ToggleRecording() { seconds = seconds < 0 ? 0 : -1; }
const DisplayOutputs kOutputs = {Sharing, ToggleSharing, RecordingSeconds, ToggleRecording};

class OutputMenuTest : public DisplaySim {
 protected:
  void SetUp() override {
    DisplaySim::SetUp();
    sharing = false;
    seconds = -1;
    toggles = 0;
    DisplaySetOutputs(&kOutputs);
  }
  void TearDown() override {
    DisplaySim::TearDown();
    DisplaySetOutputs(nullptr);
  }
  const sim::MenuEntry* Entry(HWND window, const char* text) {
    view = sim::ViewWindow(window);
    for (int i = 0; i < view.menuEntryCount; ++i)
      if (std::strcmp(view.menu[i].text, text) == 0) return &view.menu[i];
    return nullptr;
  }
  sim::WindowView view{};
  std::vector<Pixel32> picture = MakePicture(640, 480);
};

TEST_F(OutputMenuTest, ShareEntryFollowsSavePictureUncheckedAndTheTitleIsUntouched) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  const sim::WindowView v = sim::ViewWindow(window);
  ASSERT_GE(v.menuEntryCount, 3);
  EXPECT_STREQ(v.menu[v.menuEntryCount - 3].text, "Save picture");
  EXPECT_STREQ(v.menu[v.menuEntryCount - 2].text, "Share as camera");
  EXPECT_EQ(v.menu[v.menuEntryCount - 2].flags & MF_CHECKED, 0u);
  EXPECT_STREQ(v.menu[v.menuEntryCount - 1].text, "Start recording");
  const int from = sim::CallCount();
  DisplayShowOutputs();
  EXPECT_EQ(CountFrom(from, "SetWindowTextA") + CountFrom(from, "CheckMenuItem"), 0);
  EXPECT_STREQ(sim::ViewWindow(window).title, "Mozeria");
}

// Each choice toggles; the mark and the title follow, also when the outputs
// change by themselves (sharing ended by PipeWire going away).
TEST_F(OutputMenuTest, CheckMarkAndTitleFollowTheOutputs) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  ASSERT_TRUE(sim::ChooseMenuEntry(window, "Share as camera"));
  DisplayUpdate(picture.data());
  EXPECT_EQ(toggles, 1);
  ASSERT_NE(Entry(window, "Share as camera"), nullptr);
  EXPECT_EQ(Entry(window, "Share as camera")->flags & MF_CHECKED, MF_CHECKED);
  EXPECT_STREQ(sim::ViewWindow(window).title, "Mozeria (sharing as camera)");

  sharing = false;  // ended by itself
  const int from = sim::CallCount();
  DisplayShowOutputs();
  DisplayShowOutputs();  // nothing changed since: nothing told again
  EXPECT_EQ(CountFrom(from, "SetWindowTextA"), 1);
  EXPECT_EQ(CountFrom(from, "CheckMenuItem"), 1);
  EXPECT_EQ(Entry(window, "Share as camera")->flags & MF_CHECKED, 0u);
  EXPECT_STREQ(sim::ViewWindow(window).title, "Mozeria");
}

// The recording's entry and the title, alone and beside sharing, by the
// seconds recorded so far.
TEST_F(OutputMenuTest, RecordingEntryAndTitleFollowTheRecording) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  ASSERT_TRUE(sim::ChooseMenuEntry(window, "Start recording"));
  DisplayUpdate(picture.data());
  EXPECT_NE(Entry(window, "Stop recording"), nullptr);
  EXPECT_EQ(Entry(window, "Start recording"), nullptr);
  struct Case {
    bool sharing;
    int seconds;
    const char* title;
  } cases[] = {
      {false, 0, "Mozeria (recording 0:00)"},
      {false, 65, "Mozeria (recording 1:05)"},
      {true, 600, "Mozeria (sharing as camera, recording 10:00)"},
      {true, -1, "Mozeria (sharing as camera)"},
      {false, -1, "Mozeria"},
  };
  for (const Case& c : cases) {
    sharing = c.sharing;
    seconds = c.seconds;
    DisplayShowOutputs();
    EXPECT_STREQ(sim::ViewWindow(window).title, c.title);
  }
  EXPECT_NE(Entry(window, "Start recording"), nullptr);
}

TEST_F(OutputMenuTest, WithoutOutputsGivenTheMenuHasNoEntryForThem) {
  DisplaySetOutputs(nullptr);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  EXPECT_EQ(Entry(State().window, "Share as camera"), nullptr);
  EXPECT_EQ(DisplayWindowProc(State().window, WM_SYSCOMMAND, 0x430, 0), 0);  // default handling
}

// An end request (SIGTERM) reaches the window as a close request: the main
// loop ends as when the window is closed.
TEST_F(OutputMenuTest, EndRequestClosesTheWindowOnce) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  sim::RequestEnd();
  DisplayUpdate(picture.data());
  EXPECT_EQ(quitFlag, 1);
  quitFlag = 0;
  DisplayUpdate(picture.data());
  EXPECT_EQ(quitFlag, 0);
}

// The menu calls behind the entries, on items that are not there.
TEST(MenuCalls, UnknownItemsAreRefused) {
  sim::Reset();
  sim::DisplayReset();
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HMENU menu = GetSystemMenu(DisplayStateView().window, FALSE);
  EXPECT_EQ(CheckMenuItem(menu, 0x999, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(nullptr, 0x420, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(menu, 0x420, MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 0x420, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_FALSE(ModifyMenuA(menu, 0x999, MF_STRING, 0x999, "x"));
  EXPECT_FALSE(ModifyMenuA(menu, 0x420, MF_STRING, 0x420, std::string(64, 'x').c_str()));
  EXPECT_TRUE(ModifyMenuA(menu, 0x420, MF_STRING | MF_CHECKED, 0x421, "Other"));
  EXPECT_EQ(CheckMenuItem(menu, 0x421, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
  DisplayClose();
}

}  // namespace

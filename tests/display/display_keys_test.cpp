// The window menu's keys on the simulated platform: how a shortcut's text
// names its key, and which key, with which keys held, runs which entry.
#include "display/display_menu.h"
#include "display_sim_fixture.h"

namespace {

TEST(DisplayShortcut, TextNamesAKeyAndTheKeysHeldBesideIt) {
  struct Case {
    const char* text;
    bool names;
    int key;
    unsigned held;
  };
  const Case cases[] = {
      {"Ctrl+S", true, 'S', kDisplayControl},
      {"F11", true, VK_F11, 0},
      {"F1", true, VK_F1, 0},
      {"F12", true, VK_F1 + 11, 0},
      {"Ctrl+Shift+C", true, 'C', kDisplayControl | kDisplayShift},
      {"Ctrl+Shift+Alt+7", true, '7', kDisplayControl | kDisplayShift | kDisplayAlt},
      {"Alt+F4", true, VK_F1 + 3, kDisplayAlt},
      {"Shift+Ctrl+C", false, 0, 0},  // the order is fixed
      {"Ctrl+Ctrl+S", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"Ctrl+s", false, 0, 0},
      {"Ctrl+SS", false, 0, 0},
      {"F13", false, 0, 0},
      {"F0", false, 0, 0},
      {"F01", false, 0, 0},
      {"F+1", false, 0, 0},
      {"F", true, 'F', 0},  // the letter
      {"", false, 0, 0},
      {nullptr, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    int key = -1;
    unsigned held = 99;
    EXPECT_EQ(DisplayShortcutKey(c.text, &key, &held), c.names);
    if (!c.names) continue;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(held, c.held);
  }
  // Every shortcut of the menu's table names its key.
  for (int i = 0; i < kDisplayMenuCount; ++i) {
    int key = 0;
    unsigned held = 0;
    if (kDisplayMenu[i].shortcut) EXPECT_TRUE(DisplayShortcutKey(kDisplayMenu[i].shortcut, &key, &held)) << i;
  }
}

using KeysTest = DisplaySim;

// A key runs its entry with exactly the keys its shortcut names held, once
// per press; any other key, or other keys held, does nothing.
TEST_F(KeysTest, EachKeyRunsItsEntryWithExactlyItsHeldKeys) {
  enum Effect { kNothing, kFullScreen, kSave };
  struct Case {
    const char* name;
    int key;
    unsigned held;
    bool repeat;
    Effect effect;
  };
  const Case cases[] = {
      {"F11", VK_F11, 0, false, kFullScreen},
      {"F11 held", VK_F11, 0, true, kNothing},
      {"Shift+F11", VK_F11, sim::kShift, false, kNothing},
      {"Ctrl+S", 'S', sim::kControl, false, kSave},
      {"Ctrl+S held", 'S', sim::kControl, true, kNothing},
      {"S", 'S', 0, false, kNothing},
      {"Ctrl+Shift+S", 'S', sim::kControl | sim::kShift, false, kNothing},
      {"Ctrl+Alt+S", 'S', sim::kControl | sim::kAlt, false, kNothing},
      {"Ctrl+F11", VK_F11, sim::kControl, false, kNothing},
      {"Escape", VK_ESCAPE, 0, false, kNothing},
  };
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool wasFullScreen = sim::ViewWindow(window).fullScreen;
    ASSERT_TRUE(sim::PressKey(window, c.key, c.held, c.repeat));
    testing::internal::CaptureStderr();
    MSG m;
    while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) EXPECT_EQ(DispatchMessageA(&m), 0);
    // Save picture before any picture was shown says so, and saves nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.effect == kSave ? "Mozeria: there is no picture to save yet\n" : "");
    EXPECT_EQ(sim::ViewWindow(window).fullScreen, wasFullScreen != (c.effect == kFullScreen));
    EXPECT_EQ(quitFlag, 0);
  }
}

}  // namespace

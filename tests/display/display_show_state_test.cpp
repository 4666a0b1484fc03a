// The title saying what is on beside the window, and the menu call behind
// the entries that have a state, on the simulated platform. (The entries
// themselves, turned on and off from the menu, are the program's: see
// tests/app/app_output_test.cpp.)
#include <string>

#include "display_sim_fixture.h"

namespace {

using ShowStateTest = DisplaySim;

// Each state gives its title; a title already shown is not given again, and
// the opening title is left untouched until something is on.
TEST_F(ShowStateTest, TitleFollowsTheStateAndChangesOnlyWhenItDoes) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  int from = sim::CallCount();
  DisplayShowState("");
  DisplayShowState(nullptr);
  EXPECT_EQ(CountFrom(from, "SetWindowTextA"), 0);
  struct Case {
    const char* state;
    const char* title;
  } cases[] = {
      {"sharing as camera", "Mozeria (sharing as camera)"},
      {"recording 0:00", "Mozeria (recording 0:00)"},
      {"", "Mozeria"},
      {"sharing as camera, recording 1:05", "Mozeria (sharing as camera, recording 1:05)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    from = sim::CallCount();
    DisplayShowState(c.state);
    DisplayShowState(c.state);
    EXPECT_EQ(CountFrom(from, "SetWindowTextA"), 1);
    EXPECT_STREQ(sim::ViewWindow(window).title, c.title);
  }
  DisplayClose();

  // A new window (closed with a state in its title) starts from its
  // opening title again, and is given the state anew.
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  from = sim::CallCount();
  DisplayShowState("");
  EXPECT_EQ(CountFrom(from, "SetWindowTextA"), 0);
  DisplayShowState("sharing as camera, recording 1:05");
  EXPECT_STREQ(sim::ViewWindow(State().window).title, "Mozeria (sharing as camera, recording 1:05)");
}

// A title the platform refused is given again at the next pass; before any
// window nothing is touched.
TEST_F(ShowStateTest, RefusedTitleIsGivenAgainAndNoWindowIsLeftAlone) {
  DisplayShowState("sharing as camera");
  EXPECT_EQ(sim::CountOf("SetWindowTextA"), 0);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  sim::Fail("SetWindowTextA", 1);
  DisplayShowState("sharing as camera");
  EXPECT_STREQ(sim::ViewWindow(State().window).title, "Mozeria");
  DisplayShowState("sharing as camera");
  EXPECT_STREQ(sim::ViewWindow(State().window).title, "Mozeria (sharing as camera)");
}

// ModifyMenuA, which gives a stateful entry its text and check mark: by
// command id only, a text that fits whole, nothing for an item not there.
TEST_F(ShowStateTest, ModifyMenuChangesOnlyAnItemThatIsThere) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  const HMENU menu = GetSystemMenu(window, FALSE);
  const sim::WindowView before = sim::ViewWindow(window);
  EXPECT_FALSE(ModifyMenuA(menu, 0x999, MF_STRING, 0x999, "x"));
  EXPECT_FALSE(ModifyMenuA(nullptr, 0x420, MF_STRING, 0x420, "x"));
  EXPECT_FALSE(ModifyMenuA(menu, 0x420, MF_STRING, 0x420, std::string(64, 'x').c_str()));
  EXPECT_FALSE(ModifyMenuA(menu, 0x420, MF_SEPARATOR, 0x420, nullptr));
  EXPECT_TRUE(ModifyMenuA(menu, 0x420, MF_STRING | MF_CHECKED, 0x420, "Other"));
  const sim::WindowView after = sim::ViewWindow(window);
  ASSERT_EQ(after.menuEntryCount, before.menuEntryCount);
  for (int i = 0; i < after.menuEntryCount; ++i) {
    SCOPED_TRACE(i);
    const bool changed = after.menu[i].id == 0x420;
    EXPECT_STREQ(after.menu[i].text, changed ? "Other" : before.menu[i].text);
    EXPECT_EQ(after.menu[i].flags, changed ? MF_CHECKED : before.menu[i].flags);
  }
  EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
}

}  // namespace

// Rules of the platform's windows, menus and DirectDraw that the display
// relies on without reaching them all itself, on the simulated device: the
// same core runs on the real one.
#include <string>

#include "display_sim_fixture.h"
#include "sim/keyboard_sim.h"

namespace {

using PlatformTest = DisplaySim;

HWND MakeWindow(DWORD style) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "Plain";
  RegisterClassA(&c);
  return CreateWindowExA(0, "Plain", "Plain", style, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

// The message PeekMessageA hands out for the window now, 0 for none.
UINT NextMessage(HWND window) {
  MSG m{};
  return PeekMessageA(&m, window, 0, 0, PM_REMOVE) ? m.message : 0;
}

// The requests to end the process reach the console control handlers only
// through the message pump, on the main thread, latest handler first; one
// that no handler takes ends the process.
struct ConsoleCalls {
  static std::string log;
  static BOOL Declines(DWORD event) {
    log += "declines " + std::to_string(event) + ";";
    return FALSE;
  }
  static BOOL Takes(DWORD event) {
    log += "takes " + std::to_string(event) + ";";
    return TRUE;
  }
};
std::string ConsoleCalls::log;
struct Ended {
  unsigned code;
};

TEST_F(PlatformTest, ConsoleEventsGoToTheLatestHandlerFromTheMessagePump) {
  ConsoleCalls::log.clear();
  EXPECT_FALSE(sim::ConsoleEventsWatched());
  EXPECT_FALSE(SetConsoleCtrlHandler(nullptr, TRUE));
  EXPECT_FALSE(SetConsoleCtrlHandler(ConsoleCalls::Takes, FALSE)) << "never added";
  ASSERT_TRUE(SetConsoleCtrlHandler(ConsoleCalls::Takes, TRUE));
  ASSERT_TRUE(SetConsoleCtrlHandler(ConsoleCalls::Declines, TRUE));
  EXPECT_TRUE(sim::ConsoleEventsWatched());

  sim::SendConsoleEvent(CTRL_LOGOFF_EVENT);
  EXPECT_EQ(ConsoleCalls::log, "") << "held until the pump runs";
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(ConsoleCalls::log, "declines 5;takes 5;");
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(ConsoleCalls::log, "declines 5;takes 5;") << "each request once";

  // Without a handler that takes it, the request ends the process.
  ASSERT_TRUE(SetConsoleCtrlHandler(ConsoleCalls::Takes, FALSE));
  ConsoleCalls::log.clear();
  sim::SetExitHook([](unsigned code) { throw Ended{code}; });
  sim::SendConsoleEvent(CTRL_C_EVENT);
  unsigned code = 0;
  try {
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  } catch (const Ended& ended) {
    code = ended.code;
  }
  sim::SetExitHook(nullptr);
  EXPECT_EQ(code, sim::kEndedByConsoleEvent);
  EXPECT_EQ(ConsoleCalls::log, "declines 0;");

  // The last handler gone, requests are the device's to deal with again.
  ASSERT_TRUE(SetConsoleCtrlHandler(ConsoleCalls::Declines, FALSE));
  EXPECT_FALSE(sim::ConsoleEventsWatched());
}

// Painting waits for the window to be shown, as on Windows: a hidden window
// that needs it gets it once shown, and again once hidden and shown anew.
TEST_F(PlatformTest, OnlyAVisibleWindowIsPainted) {
  const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
  ASSERT_NE(window, nullptr);
  sim::Invalidate(window);
  EXPECT_EQ(NextMessage(window), 0u);
  ShowWindow(window, SW_SHOWNORMAL);
  EXPECT_EQ(NextMessage(window), WM_PAINT);
  EXPECT_EQ(NextMessage(window), WM_PAINT) << "due until validated";
  DefWindowProcA(window, WM_PAINT, 0, 0);
  EXPECT_EQ(NextMessage(window), 0u);

  ShowWindow(window, 0);  // SW_HIDE
  sim::Invalidate(window);
  EXPECT_EQ(NextMessage(window), 0u);
  ShowWindow(window, SW_SHOWNORMAL);
  EXPECT_EQ(NextMessage(window), WM_PAINT);
}

// Keys count from the moment a window can be seen: every command that shows
// a window starts the keyboard's watch, before the window appears; making
// it, hiding it, or showing no window of ours does not.
TEST_F(PlatformTest, ShowingAWindowStartsTheKeyboardWatch) {
  sim::Reset();
  const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(sim::KeyboardWatchStarts(), 0);
  struct Case {
    HWND window;
    int command;
    int starts;
  };
  const Case cases[] = {
      {window, SW_HIDE, 0},         {window, SW_SHOWNORMAL, 1}, {window, SW_SHOWMINIMIZED, 1},
      {window, SW_SHOWMAXIMIZED, 1}, {window, SW_MINIMIZE, 1},   {window, SW_SHOWMINNOACTIVE, 1},
      {nullptr, SW_SHOWNORMAL, 0},
  };
  for (const Case& c : cases) {
    const int before = sim::KeyboardWatchStarts();
    ShowWindow(c.window, c.command);
    EXPECT_EQ(sim::KeyboardWatchStarts() - before, c.starts) << "command " << c.command;
  }

  sim::Reset();
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  EXPECT_EQ(sim::KeyboardWatchStarts(), 1) << "the display's window, as it opens";
}

// A right-click (or the Menu key) brings up the system menu where there is
// one, at the point asked for, with every entry appended to it.
TEST_F(PlatformTest, ContextMenuBringsUpTheSystemMenuOfAWindowThatHasOne) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  EXPECT_TRUE(sim::RequestContextMenu(State().window, 30, 40));
  const sim::PopupView popup = sim::LastPopup();
  EXPECT_EQ(popup.window, State().window);
  EXPECT_EQ(popup.x, 30);
  EXPECT_EQ(popup.y, 40);
  EXPECT_EQ(popup.entries, 7);  // "Close", three zooms, "Full screen", a separator, "Save picture"

  const HWND popupWindow = MakeWindow(WS_POPUP);  // no WS_SYSMENU, no menu
  EXPECT_EQ(GetSystemMenu(popupWindow, FALSE), nullptr);
  EXPECT_FALSE(sim::RequestContextMenu(popupWindow, 1, 1));
  EXPECT_EQ(sim::LastPopup().window, State().window);
}

// An entry is kept whole or refused: text up to 63 characters, up to 16
// entries with the platform's own "Close"; a separator keeps no text.
TEST_F(PlatformTest, MenuEntriesAreKeptWholeOrRefused) {
  const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
  const HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  const std::string fits(63, 'a'), tooLong(64, 'b');
  struct Case {
    UINT flags;
    const char* text;
    BOOL appended;
  };
  const Case cases[] = {
      {MF_STRING, fits.c_str(), TRUE}, {MF_STRING, tooLong.c_str(), FALSE}, {MF_STRING, nullptr, FALSE},
      {MF_SEPARATOR, "ignored", TRUE}, {MF_SEPARATOR, nullptr, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(AppendMenuA(menu, c.flags, 7, c.text), c.appended) << c.flags;
  sim::WindowView w = sim::ViewWindow(window);
  ASSERT_EQ(w.menuEntryCount, 4);
  EXPECT_EQ(std::string(w.menu[1].text), fits);
  EXPECT_STREQ(w.menu[2].text, "");

  for (int i = w.menuEntryCount; i < 16; ++i) EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 8, "more"));
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 9, "one too many"));
  w = sim::ViewWindow(window);
  EXPECT_EQ(w.menuEntryCount, 16);
  EXPECT_STREQ(w.menu[15].text, "more");
}

// Giving up exclusive use of the screen gives the screen back too: the
// display mode from before is restored, as RestoreDisplayMode would.
TEST_F(PlatformTest, NormalCooperativeLevelGivesTheScreenBack) {
  ASSERT_EQ(DisplayOpen("Mozeria", 800, 600, 0), 1);
  ASSERT_EQ(sim::ViewScreen().width, 800);
  EXPECT_EQ(State().directDraw->SetCooperativeLevel(State().window, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(sim::ViewScreen().width, 1920);
  EXPECT_EQ(sim::ViewScreen().height, 1080);
}

}  // namespace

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

// GetKeyState answers for the key message taken last, as the device saw
// the keys held beside it: not for keys held since, nor before any.
TEST_F(PlatformTest, KeyStateIsThatOfTheKeyMessageTakenLast) {
  const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
  auto held = [] {
    return std::string(GetKeyState(VK_SHIFT) < 0 ? "shift " : "") + (GetKeyState(VK_CONTROL) < 0 ? "ctrl " : "") +
           (GetKeyState(VK_MENU) < 0 ? "alt " : "") + (GetKeyState('S') < 0 ? "S " : "");
  };
  EXPECT_EQ(held(), "");
  struct Case {
    unsigned keys;
    const char* held;
  };
  const Case cases[] = {{sim::kControl, "ctrl "},
                        {sim::kShift | sim::kControl, "shift ctrl "},
                        {sim::kAlt, "alt "},
                        {0, ""},
                        {sim::kShift | sim::kControl | sim::kAlt, "shift ctrl alt "}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sim::PressKey(window, 'S', c.keys));
    ASSERT_TRUE(sim::PressKey(window, 'T', sim::kShift));  // queued behind: not taken yet
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_EQ(m.wParam, (WPARAM)'S');
    EXPECT_EQ(held(), c.held) << c.keys;
    sim::PostMessage(window, WM_CLOSE);  // no key message: the state stays
    ASSERT_TRUE(PeekMessageA(&m, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(held(), c.held) << c.keys;
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(held(), "shift ");
  }
  // A repeat says so the Win32 way, in the high word of lParam.
  ASSERT_TRUE(sim::PressKey(window, VK_F11, 0, true));
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
  EXPECT_TRUE(HIWORD(m.lParam) & KF_REPEAT);
}

// The second of two quick clicks is a double click only for a window whose
// class asks for them; a third starts again.
TEST_F(PlatformTest, DoubleClicksGoToWindowsWhoseClassAsks) {
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "Clicks";
  c.style = CS_DBLCLKS;
  RegisterClassA(&c);
  const HWND asks = CreateWindowExA(0, "Clicks", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
  const HWND plain = MakeWindow(WS_OVERLAPPEDWINDOW);
  struct Case {
    HWND window;
    int clicks;
    UINT message;
  };
  const Case cases[] = {{asks, 1, WM_LBUTTONDOWN},  {asks, 2, WM_LBUTTONDBLCLK}, {asks, 3, WM_LBUTTONDOWN},
                        {asks, 4, WM_LBUTTONDBLCLK}, {plain, 1, WM_LBUTTONDOWN}, {plain, 2, WM_LBUTTONDOWN}};
  for (const Case& k : cases) {
    ASSERT_TRUE(sim::ClickLeft(k.window, 30, 40, k.clicks));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, k.window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, k.message) << k.clicks;
    EXPECT_EQ(LOWORD(m.lParam), 30);
    EXPECT_EQ(HIWORD(m.lParam), 40);
  }
  EXPECT_FALSE(sim::ClickLeft(nullptr, 1, 1, 2));
}

// The frame follows the style once SWP_FRAMECHANGED takes it in; a window
// without a frame over the whole screen is the desktop's full screen, and
// nothing else is.
TEST_F(PlatformTest, FramelessWindowOverTheWholeScreenIsFullScreen) {
  const HWND window = MakeWindow(WS_OVERLAPPEDWINDOW);
  constexpr LONG kFramed = (LONG)WS_OVERLAPPEDWINDOW, kFrameless = (LONG)(WS_OVERLAPPEDWINDOW & ~(WS_CAPTION | WS_THICKFRAME));
  struct Case {
    LONG style;
    UINT flags;
    int x, y, width, height;
    int clientWidth;  // what the frame leaves of the width
    bool fullScreen;
  };
  const Case cases[] = {
      {kFrameless, 0, 0, 0, 1920, 1080, 1904, false},  // the frame changes only with SWP_FRAMECHANGED
      {kFrameless, SWP_FRAMECHANGED, 0, 0, 1920, 1080, 1920, true},
      {kFrameless, 0, 0, 0, 1920, 1080, 1920, true},  // already
      {kFrameless, 0, 0, 0, 1920, 1079, 1920, false},
      {kFrameless, 0, 1, 0, 1920, 1080, 1920, false},
      {kFrameless, 0, 0, 0, 1920, 1080, 1920, true},
      {kFramed, SWP_FRAMECHANGED, 0, 0, 1920, 1080, 1904, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.x) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    SetWindowLongA(window, GWL_STYLE, c.style);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), c.style);
    ASSERT_TRUE(SetWindowPos(window, nullptr, c.x, c.y, c.width, c.height, SWP_NOZORDER | c.flags));
    const sim::WindowView w = sim::ViewWindow(window);
    EXPECT_EQ(w.fullScreen, c.fullScreen);
    RECT r{};
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, c.clientWidth);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.right - r.left, c.width);
  }
  EXPECT_EQ(GetWindowLongA(window, 0), 0) << "only the style is kept";
  EXPECT_EQ(SetWindowLongA(nullptr, GWL_STYLE, 0), 0);
}

// A colour fill writes the colour's bytes, in the surface's own pixel size,
// only where the surface and the clipper let it, and needs its effects
// record.
TEST_F(PlatformTest, ColourFillStaysInsideTheClippedDestination) {
  struct Case {
    sim::PixelFormat format;
    DWORD color;
  };
  const Case cases[] = {{sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), 0x00123456},
                        {sim::RgbFormat(24, 0xFF0000, 0xFF00, 0xFF), 0x00ABCDEF},
                        {sim::RgbFormat(16, 0xF800, 0x7E0, 0x1F), 0x0000F81F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.bitCount);
    sim::Reset();
    sim::SetScreen(400, 300, c.format);
    ASSERT_EQ(DisplayOpen("Mozeria", 100, 80, 1), 1);
    const POINT o = ClientOrigin();  // the client area: 100 x 80 there
    RECT dest{o.x - 20, o.y + 10, o.x + 30, o.y + 200};  // beyond the client on two sides
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = c.color;
    EXPECT_EQ(State().primary->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    const sim::ScreenView screen = sim::ViewScreen();
    const int bytes = screen.bytesPerPixel;
    int wrong = 0;
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) {
        const bool inside = x >= o.x && x < o.x + 30 && y >= o.y + 10 && y < o.y + 80;
        for (int b = 0; b < bytes; ++b) {
          const uint8_t want = inside ? (uint8_t)(c.color >> (8 * b)) : 0;
          wrong += screen.pixels[(size_t)y * screen.pitch + (size_t)x * bytes + b] != want;
        }
      }
    EXPECT_EQ(wrong, 0);
    fx.dwSize = 4;
    EXPECT_EQ(State().primary->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDPARAMS);
    EXPECT_EQ(State().primary->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(sim::BlitCount(), 0) << "a fill is not a blit of a picture";
    DisplayClose();
  }
}

// The work area is the screen unless the desktop's panels take some of it.
TEST_F(PlatformTest, WorkAreaIsTheScreenLessThePanels) {
  RECT area{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.left + area.top, 0);
  EXPECT_EQ(area.right, 1920);
  EXPECT_EQ(area.bottom, 1080);
  sim::SetWorkArea(0, 32, 1920, 1040);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.top, 32);
  EXPECT_EQ(area.bottom, 1040);
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

// The window hears WM_INITMENU, with its menu, before the menu is shown,
// and may change the entries then; ModifyMenuA finds an entry by its
// command and keeps its text whole or refuses it.
LRESULT CALLBACK MarksSecondEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENU)
    ModifyMenuA(reinterpret_cast<HMENU>(wParam), 7, MF_BYCOMMAND | MF_CHECKED, 7, "Marked\tF5");
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PlatformTest, MenuIsBroughtUpToDateAsItOpens) {
  WNDCLASSA c{};
  c.lpfnWndProc = MarksSecondEntry;
  c.lpszClassName = "Marks";
  RegisterClassA(&c);
  const HWND window =
      CreateWindowExA(0, "Marks", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  const HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 7, "Plain"));
  EXPECT_STREQ(sim::ViewWindow(window).menu[1].text, "Plain");
  ASSERT_TRUE(sim::RequestContextMenu(window, 5, 5));
  sim::WindowView w = sim::ViewWindow(window);
  EXPECT_STREQ(w.menu[1].text, "Marked\tF5");
  EXPECT_EQ(w.menu[1].flags, MF_CHECKED);
  EXPECT_TRUE(sim::ChooseMenuEntry(window, "Marked")) << "chosen by its text, without its key";

  const std::string tooLong(64, 'x');
  EXPECT_FALSE(ModifyMenuA(menu, 7, MF_STRING, 7, tooLong.c_str()));
  EXPECT_FALSE(ModifyMenuA(menu, 8, MF_STRING, 8, "no such entry"));
  EXPECT_FALSE(ModifyMenuA(menu, 7, MF_SEPARATOR, 7, "a separator"));
  EXPECT_TRUE(ModifyMenuA(menu, 7, MF_STRING, 7, "Plain again"));
  w = sim::ViewWindow(window);
  EXPECT_STREQ(w.menu[1].text, "Plain again");
  EXPECT_EQ(w.menu[1].flags, MF_STRING);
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

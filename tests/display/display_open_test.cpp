// Opening and closing the display on the simulated platform: the steps in
// order, every failure point with what exists after it, what close gives up,
// and where the window lands.
#include <cstring>

#include "display_sim_fixture.h"

namespace {

using OpenTest = DisplaySim;

// Checks the open from two sides: first the order of the platform calls, then the objects they
// left, read back from the simulator and from the display's own state. An object made but not
// recorded, or recorded but wired wrongly, passes the first half and fails the second.
TEST_F(OpenTest, WindowedOpenMakesEverythingInOrder) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  // The 0 starts the comparison at the first call logged. The order matters: the library and its
  // entry come first, so a failure there leaves no window behind; the window exists before SetHWnd
  // binds the clipper to it; and the screen saver is touched last, after every step that can fail.
  // CreateWindowExA's 632, 280 is the centre for an outer size of 656 x 519: (1920 - 656) / 2 =
  // 632 and 561 / 2 = 280.5, taken down to 280.
  ExpectCalls(0, {{"LoadLibraryA"},
                  {"GetProcAddress"},
                  {"DirectDrawCreate"},
                  {"LoadCursorA"},
                  {"RegisterClassA"},
                  {"AdjustWindowRect", 0x00CF0000},
                  {"GetSystemMetrics", 0},
                  {"GetSystemMetrics", 1},
                  {"CreateWindowExA", 632, 280},
                  {"ShowWindow", 1},
                  {"GetSystemMenu"},
                  {"AppendMenuA", 0x401, 0},
                  {"AppendMenuA", 0x402, 0},
                  {"AppendMenuA", 0x404, 0},
                  {"AppendMenuA", 0x450, 0},  // "Full screen"
                  {"AppendMenuA", 0, 0x800},  // a separator, then "Save picture"
                  {"AppendMenuA", 0x420, 0},
                  {"SetCooperativeLevel", 0x8},
                  {"CreateSurface", 0x4200, 0},
                  {"CreateSurface", 0x40, 0},
                  {"CreateClipper"},
                  {"SetHWnd"},
                  {"SetClipper"},
                  {"GetPixelFormat"},
                  {"SystemParametersInfoA", 0x11, 0}});

  const DisplayState& s = State();
  EXPECT_EQ(s.windowed, 1);
  EXPECT_EQ(s.imageWidth, 640);
  EXPECT_EQ(s.imageHeight, 480);

  const sim::ClassView c = sim::ViewClass("Mozeria");
  ASSERT_TRUE(c.registered);
  // CS_DBLCLKS is what makes the system send double-click messages, which entering full screen by
  // double click relies on. The two redraw styles invalidate the whole client area when its width
  // or height changes, not just the strip uncovered.
  EXPECT_EQ(c.style, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  EXPECT_EQ(c.proc, &DisplayWindowProc);
  EXPECT_EQ(c.cursor, sim::ArrowCursor());
  EXPECT_EQ(c.cbClsExtra + c.cbWndExtra, 0);
  EXPECT_EQ(c.instance, nullptr);
  EXPECT_EQ(c.icon, nullptr);
  // Without a background brush the system does not erase the client area, so whatever the picture
  // leaves uncovered has to be painted by the window's own code.
  EXPECT_EQ(c.background, nullptr);
  EXPECT_EQ(c.menuName, nullptr);

  const sim::WindowView w = sim::ViewWindow(s.window);
  EXPECT_TRUE(w.exists && w.visible);
  EXPECT_STREQ(w.className, "Mozeria");
  EXPECT_STREQ(w.title, "Mozeria");
  EXPECT_EQ(w.style, 0x00CF0000u);
  EXPECT_EQ(w.exStyle, 0u);
  // Six entries come from the AppendMenuA calls above, the separator among them; the seventh,
  // Close, was already in the menu that GetSystemMenu gave.
  ASSERT_EQ(w.menuEntryCount, 7);
  const char* texts[] = {"Close", "Zoom 1 x 1", "Zoom 2 x 2", "Zoom 4 x 4", "Full screen\tF11", "",
                         "Save picture\tCtrl+S"};
  const UINT_PTR ids[] = {SC_CLOSE, 0x401, 0x402, 0x404, 0x450, 0, 0x420};
  const UINT flags[] = {0, 0, 0, 0, 0, MF_SEPARATOR, 0};
  // The three arrays run in parallel, one place per menu entry in display order. The separator at
  // index 5 has empty text and id 0, so its flag is what tells it from a real entry.
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(w.menu[i].text, texts[i]);
    EXPECT_EQ(w.menu[i].id, ids[i]);
    EXPECT_EQ(w.menu[i].flags, flags[i]);
  }

  const sim::SurfaceView offscreen = sim::ViewSurface(s.offscreen);
  EXPECT_EQ(offscreen.kind, sim::kOffscreen);
  EXPECT_EQ(offscreen.width, 640);
  EXPECT_EQ(offscreen.height, 480);
  EXPECT_EQ(sim::ViewSurface(s.primary).kind, sim::kPrimary);
  // This check and the next follow the chain from primary surface to clipper to window. With both
  // links in place, blits to the primary are confined to the visible part of the window; with
  // either missing they could land on other windows.
  EXPECT_EQ(sim::ViewSurface(s.primary).clipper, s.clipper);
  EXPECT_EQ(sim::ClipperWindow(s.clipper), s.window);
  // Windowed drawing goes to the offscreen surface, which is then blitted to the primary. The
  // converter is chosen by the screen's format; here a 32-bit one, so pixels go through
  // ConvertCopy32.
  EXPECT_EQ(s.drawTarget, s.offscreen);
  EXPECT_EQ(s.converter, &ConvertCopy32);
  EXPECT_EQ(sim::CooperativeLevel(), DDSCL_NORMAL);
  EXPECT_FALSE(sim::ScreenSaverActive());
}

// The fullscreen path is shorter: no cursor, centring, menu, offscreen surface or clipper. The
// picture is drawn into a back buffer of the primary's flipping chain instead.
TEST_F(OpenTest, FullscreenOpenTakesTheScreenAtThePictureSize) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  // SetDisplayMode's second value packs the size into one number, width in the upper 32 bits and
  // height in the lower, so 640 and 480 are checked together. The second value of CreateSurface is
  // the number of back buffers asked for. The cooperative level has to be set before the mode and
  // the surfaces, since DirectDraw refuses both without it.
  ExpectCalls(0, {{"LoadLibraryA"},
                  {"GetProcAddress"},
                  {"DirectDrawCreate"},
                  {"RegisterClassA"},
                  {"CreateWindowExA", 0, 0},
                  {"SetCooperativeLevel", 0x11},
                  {"SetDisplayMode", 32, (int64_t)640 << 32 | 480},
                  {"CreateSurface", 0x4218, 2},
                  {"GetAttachedSurface", 0x4},
                  {"GetPixelFormat"},
                  {"SystemParametersInfoA", 0x11, 0}});
  const DisplayState& s = State();
  const sim::ClassView c = sim::ViewClass("Mozeria");
  EXPECT_EQ(c.style, 0u);
  EXPECT_EQ(c.cursor, nullptr);
  EXPECT_EQ(c.proc, &DisplayWindowProc);
  const sim::WindowView w = sim::ViewWindow(s.window);
  EXPECT_EQ(w.style, 0x80000000u);
  EXPECT_FALSE(w.visible);  // never shown by the display itself
  // The window has no area of its own: it gives DirectDraw a handle and receives messages, while
  // the picture goes straight to the surfaces.
  EXPECT_EQ(w.width + w.height, 0);
  EXPECT_EQ(w.menuEntryCount, 0);
  EXPECT_EQ(sim::ViewScreen().width, 640);
  EXPECT_EQ(sim::ViewScreen().height, 480);
  EXPECT_EQ(sim::ViewSurface(s.primary).backBuffers, 2);
  EXPECT_EQ(sim::ViewSurface(s.drawTarget).kind, sim::kBackBuffer);
  // Both stay null because a flip replaces the blit, so there is nothing to copy from and nothing
  // to clip. Close must therefore cope with their absence after a complete open too.
  EXPECT_EQ(s.offscreen, nullptr);
  EXPECT_EQ(s.clipper, nullptr);
  EXPECT_EQ(s.converter, &ConvertCopy32);
}

// Fullscreen settles for what the display offers: 24 or 16 bits, one back
// buffer; the modes are asked for in the order 32, 24, 16.
TEST_F(OpenTest, FullscreenFallsBackToFewerBitsAndOneBackBuffer) {
  // The only mode on offer is 16-bit with five bits per colour, so the requests for 32 and 24 bits
  // are refused before the third succeeds.
  const sim::DisplayMode only16[] = {{640, 480, sim::RgbFormat(16, 0x7C00, 0x3E0, 0x1F)}};
  sim::SetDisplayModes(only16, 1);
  // Fails just the request for two back buffers; the one for a single back buffer has a switch of
  // its own, chain1, and still works.
  sim::Fail("CreateSurface:chain2");
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  std::vector<int64_t> bits, chains;
  // Picks the attempts out of the whole log, refused ones included: the depth is the first value
  // of SetDisplayMode, the back buffer count the second value of CreateSurface.
  for (int i = 0; i < sim::CallCount(); ++i) {
    const sim::Call& c = sim::CallAt(i);
    if (!std::strcmp(c.name, "SetDisplayMode")) bits.push_back(c.a);
    if (!std::strcmp(c.name, "CreateSurface")) chains.push_back(c.b);
  }
  EXPECT_EQ(bits, (std::vector<int64_t>{32, 24, 16}));
  EXPECT_EQ(chains, (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(sim::ViewSurface(State().primary).backBuffers, 1);
  // The converter follows the mode that was finally set, not the 32 bits first asked for.
  EXPECT_EQ(State().converter, &Convert555);
}

// What exists after each failure point; a "" switch is a complete open.
enum Screen { kRgb32, kPalette, kNonRgb16, kUnknownRgb };
// One row is an open that stops at a given point and the objects that must exist then. bound means
// the clipper has its window, attached that the primary has the clipper. The converter is the last
// thing found, so its flag also says whether the open succeeded.
struct FailCase {
  const char* fail;
  const char* alsoFail;  // a second switch, for both flipping chains
  Screen screen;
  // made before the failure:
  bool library, directDraw, window, primary, offscreen, clipper, bound, attached, drawTarget,
      converter;
};

// Read downwards, the rows gain objects in the order the open makes them. GetProcAddress and
// DirectDrawCreate leave the same state, since neither failure adds anything to the loaded
// library. The draw target is already set when GetPixelFormat fails. In the palette and
// unknown-mask rows every call succeeds and the open still fails, because no converter fits the
// screen.
const FailCase kWindowedFailures[] = {
    // fail                    also    screen lib    dd     win    prim   off    clip   bound  attach draw   conv
    {"LoadLibraryA",            "", kRgb32, false, false, false, false, false, false, false, false, false, false},
    {"GetProcAddress",          "", kRgb32, true,  false, false, false, false, false, false, false, false, false},
    {"DirectDrawCreate",        "", kRgb32, true,  false, false, false, false, false, false, false, false, false},
    {"SetCooperativeLevel",     "", kRgb32, true,  true,  true,  false, false, false, false, false, false, false},
    {"CreateSurface:primary",   "", kRgb32, true,  true,  true,  false, false, false, false, false, false, false},
    {"CreateSurface:offscreen", "", kRgb32, true,  true,  true,  true,  false, false, false, false, false, false},
    {"CreateClipper",           "", kRgb32, true,  true,  true,  true,  true,  false, false, false, false, false},
    {"SetHWnd",                 "", kRgb32, true,  true,  true,  true,  true,  true,  false, false, false, false},
    {"SetClipper",              "", kRgb32, true,  true,  true,  true,  true,  true,  true,  false, false, false},
    {"GetPixelFormat",          "", kRgb32, true,  true,  true,  true,  true,  true,  true,  true,  true,  false},
    {"",                        "", kPalette, true,  true,  true,  true,  true,  true,  true,  true,  true,  false},
    {"",                        "", kUnknownRgb,  true,  true,  true,  true,  true,  true,  true,  true,  true,  false},
    {"",                        "", kRgb32, true,  true,  true,  true,  true,  true,  true,  true,  true,  true},
};

// The offscreen, clipper, bound and attached columns are false throughout, as this path makes none
// of them. Both chain switches are needed in one row, because failing chain2 alone falls back to
// one back buffer and succeeds. A failed GetAttachedSurface leaves the primary without a draw
// target.
const FailCase kFullscreenFailures[] = {
    // fail                    also                   screen lib    dd     win    prim   off    clip   bound  attach draw   conv
    {"LoadLibraryA",         "",                   kRgb32, false, false, false, false, false, false, false, false, false, false},
    {"GetProcAddress",       "",                   kRgb32, true,  false, false, false, false, false, false, false, false, false},
    {"DirectDrawCreate",     "",                   kRgb32, true,  false, false, false, false, false, false, false, false, false},
    {"SetCooperativeLevel",  "",                   kRgb32, true,  true,  true,  false, false, false, false, false, false, false},
    {"SetDisplayMode",       "",                   kRgb32, true,  true,  true,  false, false, false, false, false, false, false},
    {"CreateSurface:chain2", "CreateSurface:chain1", kRgb32, true, true, true,  false, false, false, false, false, false, false},
    {"GetAttachedSurface",   "",                   kRgb32, true,  true,  true,  true,  false, false, false, false, false, false},
    {"GetPixelFormat",       "",                   kRgb32, true,  true,  true,  true,  false, false, false, false, true,  false},
    {"",                     "",                   kNonRgb16, true,  true,  true,  true,  false, false, false, false, true,  false},
    {"",                     "",                   kUnknownRgb,  true,  true,  true,  true,  false, false, false, false, true,  false},
    {"",                     "",                   kRgb32, true,  true,  true,  true,  false, false, false, false, true,  true},
};

// Runs one row through a whole life: open, compare what exists, run one frame if the open failed,
// close, and compare what was given up.
void RunFailCase(const FailCase& c, int windowed, const std::vector<Pixel32>& picture) {
  SCOPED_TRACE(std::string(windowed ? "windowed, " : "fullscreen, ") + "failing " + c.fail +
               " screen " + std::to_string(c.screen));
  // The counts below, such as one window made or one library load, and the surface numbers 1 and 2
  // hold only when each row starts from a fresh simulator.
  sim::Reset();
  sim::PixelFormat screen = sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
  if (c.screen == kPalette) screen = sim::PaletteFormat();
  if (c.screen == kNonRgb16) screen = sim::PixelFormat{0, 16, 0, 0, 0};  // a mode without DDPF_RGB
  if (c.screen == kUnknownRgb) screen = sim::RgbFormat(16, 0x1F, 0x7E0, 0x7C00);  // masks no row has
  sim::SetScreen(640, 480, screen);
  // The same format serves as the desktop and as the single mode on offer, so a windowed and a
  // fullscreen open both meet the row's screen.
  const sim::DisplayMode mode[] = {{640, 480, screen}};
  sim::SetDisplayModes(mode, 1);
  // An empty string means no switch. The tables use "" and not null because the first character is
  // read here.
  if (*c.fail) sim::Fail(c.fail);
  if (*c.alsoFail) sim::Fail(c.alsoFail);

  const int result = DisplayOpen("Mozeria", 640, 480, windowed);
  const DisplayState& s = DisplayStateView();
  EXPECT_EQ(result, c.converter ? 1 : 0);
  EXPECT_EQ(s.imageWidth, 640);  // recorded before anything can fail
  EXPECT_EQ(s.windowed, windowed);
  EXPECT_EQ(s.ddrawLibrary != nullptr, c.library);
  EXPECT_EQ(sim::LibraryLoads(), c.library ? 1 : 0);
  // Asks the simulator about the object as well as checking the pointer below: a pointer kept
  // after its object was released would pass the null check alone.
  EXPECT_EQ(sim::DirectDrawLive(s.directDraw), c.directDraw);
  EXPECT_EQ(s.directDraw != nullptr, c.directDraw);
  // No row stops between registering the class and making the window, so one flag covers both.
  EXPECT_EQ(sim::ClassesRegistered(), c.window ? 1 : 0);
  EXPECT_EQ(sim::WindowsMade(), c.window ? 1 : 0);
  EXPECT_EQ(sim::ViewWindow(s.window).exists, c.window);
  if (windowed) {
    EXPECT_EQ(sim::ViewWindow(s.window).visible, c.window);
  }
  EXPECT_EQ(sim::ViewSurface(s.primary).live, c.primary);
  EXPECT_EQ(s.primary != nullptr, c.primary);
  EXPECT_EQ(s.offscreen != nullptr, c.offscreen);
  EXPECT_EQ(s.clipper != nullptr, c.clipper);
  EXPECT_EQ(c.clipper && sim::ClipperWindow(s.clipper) == s.window, c.bound);
  // The final test of s.clipper matters in rows with a primary but no clipper: there null equals
  // null, and without it the surface would count as having its clipper attached.
  EXPECT_EQ(c.primary && sim::ViewSurface(s.primary).clipper == s.clipper && s.clipper, c.attached);
  EXPECT_EQ(s.drawTarget != nullptr, c.drawTarget);
  EXPECT_EQ(s.converter != nullptr, c.converter);
  // The saver goes off only with a complete open.
  EXPECT_EQ(sim::ScreenSaverActive(), !c.converter);
  EXPECT_EQ(sim::CountOf("SystemParametersInfoA"), c.converter ? 1 : 0);

  // The frame after a failed open touches only objects that open made:
  // surfaces are restored, nothing is locked or flipped, and a paint is
  // presented only when both surfaces exist.
  if (!c.converter) {
    // Marks the log here so that the counts below cover the frame alone and not the open before
    // it.
    const int from = sim::CallCount();
    if (c.window) {
      sim::Invalidate(s.window);
      sim::PostMessage(s.window, WM_ACTIVATEAPP, 1);  // lets fullscreen get past its wait
    }
    DisplayUpdate(picture.data());
    // For example, 2 for a windowed open that failed at GetPixelFormat, 1 for a fullscreen one
    // failing there, and 0 when the library did not load.
    EXPECT_EQ(CountFrom(from, "Restore"), (int)c.primary + (int)c.offscreen);
    // A draw target is not enough to draw: the GetPixelFormat rows have one but no converter, and
    // must still not lock it.
    EXPECT_EQ(CountFrom(from, "Lock") + CountFrom(from, "Unlock") + CountFrom(from, "Flip"), 0)
        << DescribeCalls(from);
    EXPECT_EQ(CountFrom(from, "Blt"), c.primary && c.offscreen ? 1 : 0) << DescribeCalls(from);
    // Without a window the messages must be left alone, since PeekMessageA with a null handle
    // takes those of the whole thread.
    EXPECT_EQ(CountFrom(from, "PeekMessageA") > 0, c.window);
  }

  // Close gives up exactly what exists, in order, and always turns the saver on.
  const int from = sim::CallCount();
  DisplayClose();
  std::vector<std::string> want;
  // Surfaces are numbered as they were made, primary 1 and offscreen 2, and released in reverse. A
  // fullscreen chain's back buffers get no release of their own; the count of live surfaces below
  // shows they go with the primary.
  if (c.offscreen) want.push_back("Release surface 2");
  if (c.primary) want.push_back("Release surface 1");
  // These three calls are expected in windowed mode too, and after a failed SetDisplayMode: they
  // depend on the DirectDraw object alone. Mode and level are put back while the object that set
  // them still exists.
  if (c.directDraw) {
    want.push_back("RestoreDisplayMode");
    want.push_back("SetCooperativeLevel 8");
    want.push_back("Release directdraw");
  }
  // Expected even in rows where no window was made, so this call is not conditional.
  want.push_back("DestroyWindow");
  // The library goes after the DirectDraw object because the object's code lives in it; releasing
  // the object after unloading would call into memory no longer there.
  if (c.library) want.push_back("FreeLibrary");
  want.push_back("SystemParametersInfoA 17 1");
  std::vector<std::string> got;
  // Turns the logged calls into text, adding values just where they tell calls apart: a Release
  // becomes "Release surface 2" or "Release directdraw". Comparing the whole lists then catches a
  // missing, extra or misplaced call at once.
  for (int i = from; i < sim::CallCount(); ++i) {
    const sim::Call& call = sim::CallAt(i);
    std::string n = call.name;
    if (n == "Release")
      n += call.a == sim::kDirectDrawObject ? " directdraw" : " surface " + std::to_string(call.b);
    if (n == "SetCooperativeLevel") n += " " + std::to_string(call.a);
    if (n == "SystemParametersInfoA") n += " " + std::to_string(call.a) + " " + std::to_string(call.b);
    got.push_back(n);
  }
  EXPECT_EQ(got, want);
  const sim::LiveObjects live = sim::CountLiveObjects();
  EXPECT_EQ(live.directDraws + live.surfaces + live.clippers, 0);  // the clipper goes with DirectDraw
  EXPECT_EQ(sim::LibraryLoads(), 0);
  // Looks the window up by its place in the simulator, so the answer does not depend on the handle
  // the display's state holds after closing.
  EXPECT_FALSE(sim::ViewWindow(sim::WindowAt(0)).exists);
  EXPECT_TRUE(sim::ScreenSaverActive());
  // s refers to the display's live state, so the pointers read here are what close left. They must
  // be null, or a later close or frame would use released objects.
  EXPECT_EQ(s.primary, nullptr);
  EXPECT_EQ(s.offscreen, nullptr);
  EXPECT_EQ(s.directDraw, nullptr);
  EXPECT_EQ(s.ddrawLibrary, nullptr);
}

TEST_F(OpenTest, EveryWindowedFailurePointLeavesWhatWasMadeForClose) {
  for (const FailCase& c : kWindowedFailures) RunFailCase(c, 1, picture);
}

TEST_F(OpenTest, EveryFullscreenFailurePointLeavesWhatWasMadeForClose) {
  for (const FailCase& c : kFullscreenFailures) RunFailCase(c, 0, picture);
}

// When no DirectDraw object can be made, the reason is the platform's own
// words for its last error (a system message loses its full stop and line
// end); without words, the code; without a code, the plain fact.
TEST_F(OpenTest, DirectDrawFailureGivesThePlatformsReason) {
  struct Case {
    DWORD error;
    const char* words;  // what FormatMessageA has for the error, or null
    bool formatFails;
    const char* said;
  } cases[] = {
      {ERROR_CONNECTION_REFUSED, "cannot connect to the X display :7", false,
       "cannot connect to the X display :7"},
      {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option.\r\n", false,
       "The system could not find the environment option"},
      {ERROR_GEN_FAILURE, nullptr, false, "no DirectDraw object could be made (error 31)"},
      {ERROR_CONNECTION_REFUSED, "cannot connect to the X display :7", true,
       "no DirectDraw object could be made (error 1225)"},
      {0, nullptr, false, "no DirectDraw object could be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    sim::Reset();
    sim::Fail("DirectDrawCreate");
    sim::SetFailureError("DirectDrawCreate", c.error);
    if (c.words) sim::SetErrorText(c.error, c.words);
    if (c.formatFails) sim::Fail("FormatMessageA");
    EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
    EXPECT_STREQ(DisplayFailure(), c.said);
    // Starts at 2 to pass over LoadLibraryA and GetProcAddress. GetLastError must come directly
    // after the failed call, since another call between them could replace the error. With error 0
    // there is nothing to look up, and FormatMessageA is not expected.
    if (c.error)
      ExpectCalls(2, {{"DirectDrawCreate"}, {"GetLastError", c.error}, {"FormatMessageA", c.error}});
    else
      ExpectCalls(2, {{"DirectDrawCreate"}, {"GetLastError", 0}});
    DisplayClose();
  }
}

// A screen no converter fits is named by its depth and layout, with what to
// use instead.
TEST_F(OpenTest, UnsupportedScreenFormatIsNamed) {
  // For RGB screens the depth named is the number of colour bits in the masks, not the storage
  // size: three masks of 10 bits give 30 in a 32-bit pixel, and three of 4 give 12 in a 16-bit
  // one. Without RGB masks the storage size is named.
  struct Case {
    sim::PixelFormat screen;
    const char* format;
  } cases[] = {
      {sim::PaletteFormat(), "8 bits per pixel, palette"},
      {sim::RgbFormat(32, 0x3FF00000, 0xFFC00, 0x3FF), "30 bits per pixel, RGB 10-10-10"},
      {sim::RgbFormat(16, 0xF00, 0xF0, 0xF), "12 bits per pixel, RGB 4-4-4"},
      {sim::PixelFormat{0, 16, 0, 0, 0}, "16 bits per pixel, not RGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    sim::Reset();
    sim::SetScreen(1920, 1080, c.screen);
    EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
    EXPECT_EQ(DisplayFailure(), std::string("the screen's pixel format (") + c.format +
                                    ") is not supported; use a 16-, 24- or 32-bit screen");
    DisplayClose();
  }
}

// The client area is the picture's size and the window is centred by halving
// the signed difference with the floor: -3 gives -2.
TEST_F(OpenTest, WindowIsCentredByFloorHalving) {
  // The third row shows why the rounding is tested: 480 - 519 = -39, halved with the floor, is
  // -20, where C++ integer division would give -19. Likewise -3 would become -1 instead of -2.
  struct Case {
    int screenWidth, screenHeight;
    int left, top, right, bottom;  // the frame
    int x, y;
  };
  const Case cases[] = {
      {1920, 1080, 8, 31, 8, 8, 632, 280},  // outer 656 x 519
      {1921, 1081, 8, 31, 8, 8, 632, 281},  // odd differences
      {640, 480, 8, 31, 8, 8, -8, -20},     // the screen smaller: -16 and -39
      {653, 516, 8, 31, 8, 8, -2, -2},      // -3 and -3
      {1280, 1024, 0, 0, 0, 0, 320, 272},   // no frame at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
    sim::Reset();
    sim::SetScreen(c.screenWidth, c.screenHeight, sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF));
    sim::SetWindowFrame(c.left, c.top, c.right, c.bottom);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    const DisplayState& s = State();
    const sim::WindowView w = sim::ViewWindow(s.window);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
    EXPECT_EQ(w.width, 640 + c.left + c.right);
    EXPECT_EQ(w.height, 480 + c.top + c.bottom);
    // The state's outer size must include the frame, as the window's own size does: 656 x 519 with
    // the usual frame, 640 x 480 with none.
    EXPECT_EQ(s.outerWidth, w.width);
    EXPECT_EQ(s.outerHeight, w.height);
    RECT client{};
    GetClientRect(s.window, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    DisplayClose();
  }
}

// "ddraw.dll" is found whatever its letter case; nothing else is there.
TEST_F(OpenTest, OnlyDdrawAndItsEntryAreFound) {
  HMODULE ddraw = LoadLibraryA("DDraw.DLL");
  ASSERT_NE(ddraw, nullptr);
  EXPECT_EQ(LoadLibraryA("ddraw.dll"), ddraw);
  // The simulated loader wants the full file name; unlike Windows it does not add ".dll" to a name
  // without an extension.
  EXPECT_EQ(LoadLibraryA("ddraw"), nullptr);
  EXPECT_EQ(LoadLibraryA("dsvl.dll"), nullptr);
  EXPECT_NE(GetProcAddress(ddraw, "DirectDrawCreate"), nullptr);
  EXPECT_EQ(GetProcAddress(ddraw, "directdrawcreate"), nullptr);
  EXPECT_EQ(GetProcAddress(ddraw, "DirectDrawCreateEx"), nullptr);
  // Both successful loads count although they gave the same handle, and the failed ones do not.
  // Two FreeLibrary calls therefore balance them, and a third has nothing left to free and fails.
  EXPECT_EQ(sim::LibraryLoads(), 2);
  EXPECT_TRUE(FreeLibrary(ddraw));
  EXPECT_TRUE(FreeLibrary(ddraw));
  EXPECT_FALSE(FreeLibrary(ddraw));
}

}  // namespace

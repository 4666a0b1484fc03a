#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_reference.h"
#include "app_fixture.h"
#include "display/display_state.h"
#include "platform/dsvl.h"
#include "platform/win32.h"

namespace {

TEST_F(AppTest, StartsInOrderAndShutsDownCleanly) {
  AppStart();

  // The camera comes up completely (dialog, threads) before the display's
  // library is even loaded, and the screen saver goes off last.
  std::vector<std::string> calls = sim::CallNames();
  const char* order[] = {"CoInitialize",    "DSVL_VideoSource",     "BuildGraphFromXMLString",
                         "Run",             "CreateThread",         "SetConsoleCtrlHandler",
                         "LoadLibraryA",
                         "DirectDrawCreate", "CreateWindowExA",     "CreateSurface",
                         "GetPixelFormat",  "SystemParametersInfoA"};
  int previous = -1;
  for (const char* name : order) {
    int at = FirstIndexOf(calls, name);
    EXPECT_GT(at, previous) << name;
    previous = at;
  }
  EXPECT_EQ(sim::CountOf("CreateThread"), 2);
  EXPECT_EQ(sim::CountOf("CreateWindowExA"), 1);
  EXPECT_FALSE(sim::ScreenSaverActive());

  EXPECT_EQ(ImageTable[kScreenSlot].width, kScreenWidth);
  EXPECT_EQ(ImageTable[kScreenSlot].height, kScreenHeight);
  EXPECT_EQ(ImageTable[kCameraSlot].width, kCameraWidth);
  EXPECT_EQ(ImageTable[kCameraSlot].height, kCameraHeight);
  EXPECT_EQ(ImageTable[kSheetSlot].width, kSheetStride);
  for (int i = 0; i < kCameraWidth * kCameraHeight; ++i)
    ASSERT_EQ(ImageTable[kCameraSlot].pixels[i], 0u) << "camera image starts black";
  for (int index = 3; index < kImageSlotCount; ++index) EXPECT_TRUE(ImageSlotIsEmpty(index));
  EXPECT_EQ(quitFlag, 0);

  // One pass: the key test first, then grab, compose, present. (A pass first
  // to take the window's first WM_PAINT, which presents too; then a new
  // camera picture, so that the pass has something to convert.)
  AppPass();
  const std::vector<Pixel32> frame(kCameraWidth * kCameraHeight, 0x00FF8040u);
  sim::CameraPushFrame(frame.data());
  sim::ClearRecord();
  ASSERT_FALSE(AppShouldStop());
  AppPass();
  calls = sim::CallNames();
  int key = FirstIndexOf(calls, "GetAsyncKeyState"), grab = FirstIndexOf(calls, "CheckoutMemoryBuffer"),
      pump = FirstIndexOf(calls, "PeekMessageA"), lock = FirstIndexOf(calls, "Lock"),
      blit = FirstIndexOf(calls, "Blt"), yield = FirstIndexOf(calls, "Sleep");
  EXPECT_EQ(key, 0);
  EXPECT_LT(key, grab);
  EXPECT_LT(grab, pump);
  EXPECT_LT(pump, lock);
  EXPECT_LT(lock, blit);
  EXPECT_LT(blit, yield);
  EXPECT_EQ(sim::CallAt(yield).a, 0) << "the pass yields with Sleep(0) and nothing longer";

  HWND window = DisplayStateView().window;
  EXPECT_EQ(Shutdown(), 0u);
  for (int index = 0; index < kImageSlotCount; ++index) EXPECT_TRUE(ImageSlotIsEmpty(index));
  EXPECT_FALSE(sim::ViewWindow(window).exists);
  EXPECT_TRUE(sim::ScreenSaverActive());
  EXPECT_EQ(sim::CountOf("DestroyWindow"), 1);
}

TEST_F(AppTest, EscapeIsTestedFirstAndATapBetweenTestsCounts) {
  AppStart();
  struct Case {
    const char* what;
    bool tap, hold;
    int quit;
    bool stops;
  } cases[] = {
      {"nothing", false, false, 0, false},
      {"tapped between two tests", true, false, 0, true},
      {"held down", false, true, 0, true},
      {"quit flag only", false, false, 1, true},
      {"both", true, false, 1, true},
  };
  for (const Case& c : cases) {
    sim::ClearKeys();
    sim::ClearRecord();
    ASSERT_FALSE(AppShouldStop());  // nothing pending from the case before
    if (c.tap) {
      sim::KeyDown(VK_ESCAPE);
      sim::KeyUp(VK_ESCAPE);
    }
    if (c.hold) sim::KeyDown(VK_ESCAPE);
    quitFlag = c.quit;
    sim::ClearRecord();
    EXPECT_EQ(AppShouldStop(), c.stops) << c.what;
    // Escape is asked before the quit flag is looked at, whatever the flag says.
    ASSERT_GE(sim::CallCount(), 1) << c.what;
    EXPECT_STREQ(sim::CallAt(0).name, "GetAsyncKeyState") << c.what;
    EXPECT_EQ(sim::CallAt(0).a, VK_ESCAPE) << c.what;
    sim::KeyUp(VK_ESCAPE);
    quitFlag = 0;
  }
  EXPECT_EQ(Shutdown(), 0u);
}

TEST_F(AppTest, WindowCloseEndsTheLoopAfterThePassAndCloseDestroysTheWindow) {
  AppStart();
  HWND window = DisplayStateView().window;
  AppPass();  // takes the window's first WM_PAINT
  ASSERT_TRUE(sim::PostMessage(window, WM_CLOSE));
  ASSERT_FALSE(AppShouldStop());
  sim::ClearRecord();
  AppPass();
  // The close arrived inside the pass, which still presented its frame.
  EXPECT_EQ(quitFlag, 1);
  EXPECT_EQ(sim::CountOf("Blt"), 1);
  EXPECT_TRUE(sim::ViewWindow(window).exists) << "a close request never destroys the window";
  EXPECT_TRUE(AppShouldStop());
  EXPECT_EQ(Shutdown(), 0u);
  EXPECT_FALSE(sim::ViewWindow(window).exists);
}

// A request from outside to end the program (Ctrl+C, the terminal going
// away, the session ending) ends it as closing the window does: after the
// pass it arrived in, through shut-down, which gives the screen saver back.
TEST_F(AppTest, RequestToEndFromOutsideEndsTheLoopAsClosingDoes) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SCOPED_TRACE(event);
    SetUp();
    AppStart();
    ASSERT_TRUE(sim::ConsoleEventsWatched());
    HWND window = DisplayStateView().window;
    AppPass();
    sim::SendConsoleEvent(event);
    EXPECT_FALSE(AppShouldStop()) << "taken by the pass's message pump, not before";
    AppPass();
    EXPECT_TRUE(AppShouldStop());
    EXPECT_FALSE(sim::ScreenSaverActive());
    EXPECT_EQ(Shutdown(), 0u);
    EXPECT_FALSE(sim::ViewWindow(window).exists);
    EXPECT_TRUE(sim::ScreenSaverActive());
    TearDown();
  }
}

TEST_F(AppTest, WithoutCameraFramesEveryPassShowsTheBlackMosaic) {
  AppStart();
  // What the reference makes of a black camera image.
  ComposeMosaicReference();
  std::vector<Pixel32> black = Screen();
  for (int pass = 0; pass < 3; ++pass) {
    std::fill(ImageTable[kScreenSlot].pixels, ImageTable[kScreenSlot].pixels + black.size(),
              0x12345678u);  // written behind the mosaic's back, as it is told:
    MosaicScreenWritten();   // every pass must rebuild the whole screen image
    AppPass();
    ASSERT_EQ(Screen(), black) << "pass " << pass;
  }
  EXPECT_EQ(Shutdown(), 0u);
}

TEST_F(AppTest, CameraFramesReachTheScreenImage) {
  AppStart();
  std::vector<Pixel32> frame(kCameraWidth * kCameraHeight, 0x00FF8040u);
  sim::CameraPushFrame(frame.data());
  AppPass();
  std::vector<Pixel32> shown = Screen();
  std::fill(ImageTable[kCameraSlot].pixels, ImageTable[kCameraSlot].pixels + frame.size(),
            0x00FF8040u);
  ComposeMosaicReference();
  EXPECT_EQ(shown, Screen());
  EXPECT_EQ(Shutdown(), 0u);
}

TEST_F(AppTest, ShutdownFreesExactlyTheOccupiedSlots) {
  AppStart();
  ImageSlotAllocate(7, 3, 3);
  ImageSlotAllocate(255, 1, 1);
  ImageSlotFree(1);  // an empty slot among the occupied ones
  EXPECT_EQ(Shutdown(), 0u);
  for (int index = 0; index < kImageSlotCount; ++index) EXPECT_TRUE(ImageSlotIsEmpty(index));
}

// The camera failing to start is said once and the program runs on black:
// by the program, unless the camera library has said why already.
TEST_F(AppTest, CameraThatCannotStartLeavesABlackPicture) {
  struct Case {
    HRESULT failure;
    const char* said;
  } cases[] = {
      {E_FAIL, "Mozeria: the camera could not be started; showing a black picture\n"},
      {DSVL_E_CANCELLED, "Mozeria: no camera was chosen; showing a black picture\n"},
      {DSVL_E_CAMERA_REPORTED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    SetUp();
    sim::CameraSetFailure(c.failure);
    sim::Fail("BuildGraphFromXMLString");
    testing::internal::CaptureStderr();
    AppStart();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(sim::CountOf("CreateThread"), 0);
    EXPECT_EQ(sim::CountOf("CreateWindowExA"), 1);
    AppPass();
    ComposeMosaicReference();
    std::vector<Pixel32> expected = Screen();
    AppPass();
    EXPECT_EQ(Screen(), expected);
    EXPECT_EQ(Shutdown(), 0u);
  }
}

using AppDeathTest = AppTest;

// Reports, as the process ends (by exit or by ExitProcess), whether the
// window was still there.
void ReportWindow() {
  int n = sim::WindowsMade();
  bool open = n == 1 && sim::ViewWindow(sim::WindowAt(0)).exists;
  std::fprintf(stderr, "[window %s, screen saver %s]\n", open ? "open" : "gone",
               sim::ScreenSaverActive() ? "on" : "off");
}
void ReportWindowAtExit() {
  std::atexit(ReportWindow);
  sim::SetExitHook([](unsigned) { ReportWindow(); });  // then the process really ends
}

// Where start-up finds its sheet, from a folder of the test's own: the
// current folder, XDG_DATA_HOME's, XDG_DATA_DIRS' in order, and the folder
// this build installs to. None found ends the program after the window
// opened, with the loader's line and then the folders looked in; anything
// else of that name in the way is refused by the loader, without blocking.
TEST_F(AppDeathTest, TheSheetIsFoundOrTheFoldersAreNamed) {
  const std::string install = MOZERIA_SHEET_INSTALL_DIR;
  if (access((install + "/favicons.jpg").c_str(), F_OK) == 0)
    GTEST_SKIP() << "a sheet is installed in " << install << ": no start can miss it";
  char* source = getcwd(nullptr, 0);
  const std::string sheet = std::string(source) + "/favicons.jpg";
  std::free(source);
  char pattern[] = "/tmp/mozeria-app-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;

  enum Kind { kSheet, kFolder, kFifo };
  struct Placed {
    const char* folder;
    Kind kind;
  };
  struct Case {
    std::vector<Placed> placed;
    int status;
    std::string stderrPattern;
  } cases[] = {
      {{{"start", kSheet}, {"home/mozeria", kFifo}}, 0, "^$"},
      {{{"home/mozeria", kSheet}, {"second/mozeria", kFifo}}, 0, "^$"},
      {{{"second/mozeria", kSheet}, {"first/mozeria", kSheet}}, 0, "^$"},
      {{{"second/mozeria", kSheet}}, 0, "^$"},
      {{},
       1,
       "^can't open \"favicons.jpg\" for reading\n"
       "Mozeria: \"favicons.jpg\" is in none of these folders: " +
           root + "/start \\(the current folder\\), " + root + "/home/mozeria, " + root +
           "/first/mozeria, " + root + "/second/mozeria, " + install +
           "\n\\[window open, screen saver off\\]\n$"},
      {{{"start", kFolder}, {"home/mozeria", kSheet}},
       1,
       "^can't open \"favicons.jpg\" for reading\n\\[window open, screen saver off\\]\n$"},
      {{{"home/mozeria", kFifo}, {"first/mozeria", kSheet}},
       1,
       "^can't open \"" + root + "/home/mozeria/favicons.jpg\" for reading\n"
       "\\[window open, screen saver off\\]\n$"},
  };
  const char* folders[] = {"start", "home/mozeria", "first/mozeria", "second/mozeria"};
  for (const Case& c : cases) {
    std::filesystem::remove_all(root);
    for (const char* folder : folders) std::filesystem::create_directories(root + "/" + folder);
    for (const Placed& p : c.placed) {
      const std::string path = root + "/" + p.folder + "/favicons.jpg";
      if (p.kind == kSheet) std::filesystem::copy_file(sheet, path);
      if (p.kind == kFolder) std::filesystem::create_directory(path);
      if (p.kind == kFifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      }
    }
    EXPECT_EXIT(
        {
          alarm(20);  // a sheet search or loader that blocks fails, not hangs
          setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
          setenv("XDG_DATA_DIRS", (root + "/first:" + root + "/second").c_str(), 1);
          if (chdir((root + "/start").c_str()) != 0) std::abort();
          if (c.status) ReportWindowAtExit();
          AppStart();
          std::exit(ImageTable[kSheetSlot].width == kSheetStride ? 0 : 2);
        },
        testing::ExitedWithCode(c.status), c.stderrPattern)
        << "case with " << c.placed.size() << " entries placed, status " << c.status;
  }
  std::filesystem::remove_all(root);
}

TEST_F(AppDeathTest, DisplayThatCannotOpenIsSaidAndEndsTheProgram) {
  struct Case {
    const char* failing;
    const char* because;  // part of the message
  } cases[] = {
      {"LoadLibraryA", "ddraw"},
      {"DirectDrawCreate", "DirectDraw"},
      {"CreateSurface:primary", "surface"},
      {"GetPixelFormat", "pixel format"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          sim::Fail(c.failing);
          ReportWindowAtExit();
          AppStart();
        },
        testing::ExitedWithCode(1),
        std::string("^Mozeria: can't open the display: [^\n]*") + c.because +
            "[^\n]*\n\\[window gone, screen saver on\\]\n$")
        << c.failing;
  }
}

TEST_F(AppDeathTest, ScreenFormatWithoutConverterIsNamed) {
  EXPECT_EXIT(
      {
        sim::SetExitHook(nullptr);
        sim::SetScreen(1920, 1080, sim::PaletteFormat());
        AppStart();
      },
      testing::ExitedWithCode(1),
      "^Mozeria: can't open the display: the screen's pixel format \\(8 bits per pixel, "
      "palette\\) is not supported; use a 16-, 24- or 32-bit screen\n$");
}

}  // namespace

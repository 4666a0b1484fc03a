// "Save picture" from the window menu, or by its key, while the program runs
// on the simulated platform: the file holds the screen image of that pass,
// and a save that cannot be written is said while the loop goes on.
#include <sys/stat.h>

#include <algorithm>

#include "../support/picture_home.h"
#include "mosaic/mosaic_reference.h"
#include "app_fixture.h"
#include "display/display_state.h"
#include "platform/win32.h"

namespace {

using AppSaveTest = AppTest;

// A camera picture of stripes, so that the mosaic shows several icons.
std::vector<Pixel32> StripedFrame() {
  std::vector<Pixel32> frame(kCameraWidth * kCameraHeight);
  for (int y = 0; y < kCameraHeight; ++y)
    for (int x = 0; x < kCameraWidth; ++x)
      frame[(size_t)y * kCameraWidth + x] = (x / 40) % 2 ? 0x00FF8040u + (uint32_t)y : 0x002060E0u + (uint32_t)x;
  return frame;
}

// Each way of asking saves one more picture, that of its pass; a key with
// other keys held saves none.
TEST_F(AppSaveTest, SavedPictureIsTheScreenImageOfThatPass) {
  const std::string pictures = PrivateHome() + "/Bilder";
  SetPicturesSetting("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  AppStart();
  AppPass();  // the first frame, still black
  const HWND window = DisplayStateView().window;
  struct Way {
    const char* name;
    bool (*ask)(HWND);
    size_t saved;  // pictures in the folder afterwards
  };
  const Way ways[] = {
      {"the menu", [](HWND w) { return sim::ChooseMenuEntry(w, "Save picture"); }, 1},
      {"Ctrl+S", [](HWND w) { return sim::PressKey(w, 'S', sim::kControl); }, 2},
      {"Ctrl+Shift+S", [](HWND w) { return sim::PressKey(w, 'S', sim::kControl | sim::kShift); }, 2},
  };
  std::vector<Pixel32> frame = StripedFrame();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (Pixel32& p : frame) p ^= 0x00102030u;  // another picture each time
    sim::CameraPushFrame(frame.data());
    const std::vector<std::string> before = SavedPictures(pictures);
    ASSERT_TRUE(way.ask(window));
    testing::internal::CaptureStdout();
    AppPass();  // grabs the stripes, composes them, then saves inside the message pump
    const std::string said = testing::internal::GetCapturedStdout();

    const std::vector<std::string> saved = SavedPictures(pictures);
    ASSERT_EQ(saved.size(), way.saved) << "the pictures folder was made and holds the pictures saved";
    if (saved.size() == before.size()) {
      EXPECT_EQ(said, "");
      continue;
    }
    std::string added;
    for (const std::string& name : saved)
      if (std::find(before.begin(), before.end(), name) == before.end()) added = name;
    EXPECT_EQ(said, "Mozeria: saved the picture as \"" + pictures + "/" + added + "\"\n");
    int width, height;
    const std::vector<Pixel32> png = ReadPng(pictures + "/" + added, &width, &height);
    EXPECT_EQ(width, kScreenWidth);
    EXPECT_EQ(height, kScreenHeight);
    const std::vector<Pixel32> screen = Screen();
    ASSERT_EQ(png.size(), screen.size());
    int wrong = 0;
    for (size_t i = 0; i < screen.size(); ++i) wrong += png[i] != (screen[i] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    // The stripes really are on it: not one icon repeated.
    EXPECT_NE(png[0], png[kScreenWidth - 1]);
  }
  EXPECT_EQ(Shutdown(), 0u);
}

// As root a folder without write permission is still writable, so the
// pictures folder is put where none can be made: under a regular file.
TEST_F(AppSaveTest, SaveThatCannotBeWrittenIsSaidAndTheLoopGoesOn) {
  const std::string blocker = PrivateHome() + "/not-a-folder";
  FILE* f = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  SetPicturesSetting("XDG_PICTURES_DIR=\"$HOME/not-a-folder/Pictures\"");
  AppStart();
  AppPass();
  ASSERT_TRUE(sim::ChooseMenuEntry(DisplayStateView().window, "Save picture"));
  testing::internal::CaptureStderr();
  AppPass();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Mozeria: can't save the picture in \"" + blocker + "/Pictures\": Not a directory\n");
  EXPECT_FALSE(AppShouldStop());
  EXPECT_EQ(quitFlag, 0);
  // The next passes run as before.
  sim::ClearRecord();
  AppPass();
  EXPECT_EQ(sim::CountOf("Blt"), 1);
  std::vector<Pixel32> shown = Screen();
  ComposeMosaicReference();
  EXPECT_EQ(shown, Screen());
  EXPECT_EQ(Shutdown(), 0u);
}

}  // namespace

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "mosaic/mosaic.h"
#include "camera/camera.h"
#include "display/display.h"
#include "output/output.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "image/sheet_path.h"
#include "platform/launcher.h"
#include "platform/win32.h"

namespace {
const char kTitle[] = "Mozeria";
const char kSheetFile[] = "favicons.jpg";

// A request from outside to end the program (Ctrl+C at its terminal, the
// terminal going away, the session ending) ends it as closing its window
// does: the loop ends after the current pass and shut-down gives back what
// the program holds. Runs on the main thread, from the window's message pump.
BOOL AppEndRequested(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      quitFlag = 1;
      return TRUE;
    default:
      return FALSE;
  }
}

// The window menu's "Share as camera" and "Start recording"; each says why
// when it cannot start.
void ToggleSharing() {
  if (ShareIsOn())
    ShareStop();
  else
    ShareStart();
}

void ToggleRecording() {
  if (RecordIsOn())
    RecordStop();
  else
    RecordStart();
}

const DisplayOutputs kOutputs = {ShareIsOn, ToggleSharing, RecordIsOn, ToggleRecording};

}  // namespace

int DisplayStart(const char* title, int width, int height, int windowed) {
  ImageTableReset();
  int opened = DisplayOpen(title, width, height, windowed);
  ImageSlotAllocate(kScreenSlot, width, height);
  return opened;
}

void AppStart() {
  // The camera first: its format dialog comes up before any window of ours.
  // A failure is said once: by the camera library when it can name the
  // camera and the reason, else here.
  if (!CameraStart() && CameraFailure())
    std::fprintf(stderr, "Mozeria: %s; showing a black picture\n", CameraFailure());

  // From the window on, the program holds what the desktop must get back
  // (the window, the screen saver held off): a request to end goes through
  // shut-down. Before, during the camera's dialog, it ends the program at once.
  SetConsoleCtrlHandler(AppEndRequested, TRUE);

  DisplaySetOutputs(&kOutputs);

  if (!DisplayStart(kTitle, kScreenWidth, kScreenHeight, 1)) {
    // Running on without a window would leave nothing to see and no way to
    // quit but Escape: close what was made, say why and end.
    DisplayClose();
    EndOnFatalError("Mozeria: can't open the display: %s", DisplayFailure());
  }

  // The camera image starts black, so a camera that never delivers shows a
  // defined picture rather than whatever the memory held.
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  std::memset(ImageTable[kCameraSlot].pixels, 0,
              sizeof(Pixel32) * kCameraWidth * kCameraHeight);

  // The sheet where the user starts the program, else the user's own, else
  // the installed one.
  const std::vector<std::string> folders =
      SheetFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"),
                   MOZERIA_SHEET_INSTALL_DIR);
  const std::string sheet = SheetPathFind(folders, kSheetFile);
  if (sheet.empty()) SheetNotFound(folders, kSheetFile);
  ImageSlotLoadJpeg(sheet.c_str(), kSheetSlot);
  CheckIconSheetSize(sheet.c_str());
  BuildIconPalette();

  quitFlag = 0;
}

bool AppShouldStop() {
  if (GetAsyncKeyState(VK_ESCAPE) & 0xFFFF) return true;
  return quitFlag != 0;
}

bool AppPictureWanted() { return DisplayPictureSeen() || ShareIsOn() || RecordIsOn(); }

void AppPass() {
  if (!AppPictureWanted()) {
    DisplayRest();
    return;
  }
  GrabFrame();
  ComposeMosaicChanges();
  // Before the present, which rests until the next camera frame: a shared
  // or recorded picture leaves as soon as it is made.
  OutputPass(ImageTable[kScreenSlot].pixels);
  char outputs[64];
  OutputState(outputs, sizeof outputs);
  DisplayShowState(outputs);
  RECT changed[kDisplayMaxAreas];
  const int count = MosaicChangedAreas(changed, kDisplayMaxAreas);
  DisplayUpdateChanged(ImageTable[kScreenSlot].pixels, changed, count);
}

void AppShutdown() {
  // First, while the window still stands: a shared camera goes away and a
  // recording gets its end written, however the loop was ended (Escape, the
  // window closed, SIGINT, SIGHUP, SIGTERM).
  OutputStopAll();
  for (int index = 0; index < kImageSlotCount; ++index)
    if (!ImageSlotIsEmpty(index)) ImageSlotFree(index);
  DisplayClose();
  ExitProcess(0);
}

void AppMain() {
  AppStart();
  while (!AppShouldStop()) AppPass();
  AppShutdown();
}

// Starts the camera (the test pattern), waits until frames are grabbed and the
// holder threads cycle, lets them run a given number of milliseconds, then
// ends the process: "fatal1" as the program does on a bad sheet,
// "exitprocess0" as the shut-down does, "exit1" as a library that calls exit
// would.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "camera/camera.h"
#include "image/image_table.h"
#include "platform/launcher.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: camera_exit_child fatal1|exitprocess0|exit1 milliseconds\n");
    return 2;
  }
  if (!CameraStart()) return 3;
  ImageTableReset();
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  Pixel32* slot = ImageTable[kCameraSlot].pixels;
  slot[0] = 0xDEADBEEFu;
  for (int tries = 0; tries < 500 && slot[0] == 0xDEADBEEFu; ++tries) {
    GrabFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (slot[0] == 0xDEADBEEFu) return 4;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
  while (std::chrono::steady_clock::now() < end) GrabFrame();
  if (std::strcmp(argv[1], "exitprocess0") == 0) ExitProcess(0);
  if (std::strcmp(argv[1], "fatal1") == 0) EndOnFatalError("the sheet is bad");
  std::exit(1);
}

// What every pass and the program's end do for the outputs.
#include "camera/camera.h"
#include "output/output.h"
#include "output/output_internal.h"

double OutputFramesPerSecond() {
  const double rate = CameraFramesPerSecond();
  return rate >= 1 && rate <= 240 ? rate : 30;
}

void OutputPass(const Pixel32* screen) {
  SharePass(screen);
  RecordPass(screen);
}

void OutputStopAll() {
  ShareStop();
  RecordStop();
}

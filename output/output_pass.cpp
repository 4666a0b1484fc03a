// What every pass and the program's end do for the outputs.
#include <cstdio>

#include "camera/camera.h"
#include "output/output.h"
#include "output/output_internal.h"

double OutputFramesPerSecond() {
  const double rate = CameraFramesPerSecond();
  // A rate outside 1 to 240 gives 30, and so does a NaN, which fails both comparisons.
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

void OutputLength(long seconds, char* text, size_t size) {
  // 3725 seconds become 1:02:05, and 65 become 1:05; the leading number is not padded.
  if (seconds >= 3600)
    std::snprintf(text, size, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, size, "%ld:%02ld", seconds / 60, seconds % 60);
}

void OutputState(char* words, size_t size) {
  if (!size) return;
  char length[32] = "";
  // The text stays empty unless a recording runs, so its first character tells the branches below
  // whether to mention one.
  if (RecordIsOn()) OutputLength(RecordSeconds(), length, sizeof length);
  if (ShareIsOn() && length[0])
    std::snprintf(words, size, "sharing as camera, recording %s", length);
  else if (ShareIsOn())
    std::snprintf(words, size, "sharing as camera");
  else if (length[0])
    std::snprintf(words, size, "recording %s", length);
  else
    words[0] = '\0';
}

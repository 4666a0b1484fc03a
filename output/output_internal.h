// Shared by the output module's own files.
#pragma once

#include <cstddef>

#include "mozeria.h"

// How long a recording may take to write its end, however the program ends.
constexpr int kOutputFinishMs = 2000;

// The camera's rate, or 30 frames per second without a camera (the test
// pattern's and the black picture's rate).
double OutputFramesPerSecond();

// A length of time as the user reads it: m:ss, or h:mm:ss from an hour on.
void OutputLength(long seconds, char* text, size_t size);

void SharePass(const Pixel32* screen);
void RecordPass(const Pixel32* screen);

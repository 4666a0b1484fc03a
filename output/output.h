// The picture leaving the program while it runs, beside the window: shared
// as a camera other programs can open, and recorded into a video file. Both
// are off at every start; the window's menu turns them on and off. Main
// thread only.
#pragma once

#include <cstddef>

#include "mozeria.h"

// ---- Sharing as a camera ----------------------------------------------------
// Makes the PipeWire camera "Mozeria" ("Mozeria mosaic") that shows the
// mosaic of the camera picture not mirrored, as a camera shows its picture.
// False, with one line on standard error, when it cannot be shared.
bool ShareStart();
// Takes the camera away again; nothing when it is not shared.
void ShareStop();
bool ShareIsOn();

// ---- Recording ---------------------------------------------------------------
// Starts recording the picture as the window shows it into a new WebM file
// (VP8) in the user's videos folder, "Mozeria YYYY-MM-DD HH-MM-SS.webm",
// named on standard output. False, with one line on standard error, when
// no file can be made there or the recording cannot start.
bool RecordStart();
// Finishes the file (its end written through the muxer) and names it with
// its length, and the frames dropped if any, on standard output.
void RecordStop();
bool RecordIsOn();
// The seconds the recording has run, or -1 while there is none.
int RecordSeconds();

// ---- Every pass -------------------------------------------------------------
// After the compose, with the screen image (640 x 480, rows back to back):
// hands a new picture to whatever is on, and turns off, with one line on
// standard error, whatever ended by itself (PipeWire went away, the disk
// filled up).
void OutputPass(const Pixel32* screen);

// Turns everything off, as the program ends.
void OutputStopAll();

// What is on, in words for the window's title, into `words` of `size` bytes:
// "sharing as camera", "recording 1:05", "sharing as camera, recording 1:05",
// or "" while nothing is.
void OutputState(char* words, size_t size);

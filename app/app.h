// The program's start-up, main loop and shut-down.
#pragma once

// Answers -h (--help) and --version: prints the usage text or the version on
// standard output and returns true, having opened nothing; the program then
// ends with status 0. Any other argument is ignored (false). An argument "--"
// ends the options.
bool AppAnswerCommandLine(int argc, char** argv);

// Resets the image table, opens the display and allocates the screen image
// (slot 0) at the picture's size. Returns the display's open result.
int DisplayStart(const char* title, int width, int height, int windowed);

// Start-up in its fixed order: camera, display, camera image, icon sheet,
// palette, quit flag. A display that cannot be opened ends the program here
// (status 1, one line on standard error); so does a bad icon sheet. From the
// display on, a request from outside to end the program (SIGINT, SIGHUP,
// SIGTERM) sets the quit flag, as closing the window does.
void AppStart();

// Whether the main loop ends before its next pass: Escape down now or
// pressed since the last test (tested first), or the quit flag set.
bool AppShouldStop();

// Whether anyone needs this pass's picture: the window while any of it can
// be seen (display.h's DisplayPictureSeen). Whatever else takes the screen
// image from the pass (a recording, a shared camera) needs it too and is
// asked here; while nobody does, the pass grabs and composes nothing.
bool AppPictureWanted();

// One pass of the main loop: grab, compose, hand the picture to the outputs
// that are on (output.h), show their state, present, each doing only what
// changed since the pass before; or, while nobody wants the picture, only
// the window's messages and a rest until it can be seen again.
void AppPass();

// The one way the program ends once it runs, whatever ended the loop
// (Escape, the window closed, a request from outside): stops sharing and
// finishes a recording, frees every occupied slot in ascending order,
// closes the display and ends the process with
// status 0 (after a request from outside, as that request ends a process).
[[noreturn]] void AppShutdown();

// The whole program: start-up, the main loop until it should stop, shut-down.
[[noreturn]] void AppMain();

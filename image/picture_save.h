// Saving the picture on the screen as a PNG file in the user's pictures
// folder, under a name from the time it was taken.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "mozeria.h"

// The user's pictures folder (XDG_PICTURES_DIR of the user's
// user-dirs.dirs, read anew each time), or the home folder when there is none.
std::string PictureFolder();

// The user's videos folder (XDG_VIDEOS_DIR), or the home folder when there
// is none.
std::string VideoFolder();

// "Mozeria YYYY-MM-DD HH-MM-SS.png" in local time; from number 2 on,
// "Mozeria YYYY-MM-DD HH-MM-SS (2).png" and so on.
std::string PictureFileName(time_t when, int number);
// The same with another extension ("webm").
std::string TimedFileName(time_t when, int number, const char* extension);

// Writes the picture (`width` x `height` words, rows back to back) into
// `folder`, made if missing, under the first name of PictureFileName(when, 1),
// (when, 2), ... that is not taken; an existing file is never replaced. One
// line on standard output names the file; when it cannot be written, one
// line on standard error says why and nothing is left behind. True on success.
bool ImageSavePictureIn(const std::string& folder, const Pixel32* pixels, int32_t width,
                        int32_t height, time_t when);

// The same into PictureFolder(), taken now.
bool ImageSavePicture(const Pixel32* pixels, int32_t width, int32_t height);

// Saving the picture on the screen as a PNG file in the user's pictures
// folder, under a name from the time it was taken.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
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

// Hands `claim` the names TimedFileName(when, 1, extension), (when, 2), ...
// in `folder`, in turn, until it takes one (true) or fails for another
// reason than the name being taken (errno EEXIST). True with the name it
// took in *path; false with errno set and *path the name it failed on, or
// empty when every name of the moment was taken (a thousand: past that
// something is wrong). Never overwriting comes from the claim (O_EXCL, or
// a link that fails on an existing name).
bool ClaimTimedName(const std::string& folder, time_t when, const char* extension,
                    const std::function<bool(const std::string& name)>& claim, std::string* path);

// Writes the picture (`width` x `height` words, rows back to back) into
// `folder`, made if missing, under the first name of PictureFileName(when, 1),
// (when, 2), ... that is not taken; an existing file is never replaced. One
// line on standard output names the file; when it cannot be written, one
// line on standard error says why and nothing is left behind. True on success.
bool ImageSavePictureIn(const std::string& folder, const Pixel32* pixels, int32_t width,
                        int32_t height, time_t when);

// The same into PictureFolder(), taken now.
bool ImageSavePicture(const Pixel32* pixels, int32_t width, int32_t height);

// One image file made into a 16 x 16 icon through gdk-pixbuf and its
// loaders (PNG, ICO, GIF, JPEG, BMP, SVG and whatever else is installed).
#pragma once

#include <cstdint>
#include <string>

#include "mozeria.h"

// An opaque 16 x 16 icon, red, green, blue, top row first.
struct IconTile {
  uint8_t rgb[kIconSize * kIconSize * 3];
};

// Reads the file at `path`: of an icon file the entry best for 16 x 16, of an
// animation its first frame, a vector drawing rendered at the icon's size.
// The picture is scaled to fit 16 x 16 with its proportions kept, centred,
// and put over a background: white when at least half of it is opaque,
// otherwise a light tint of its own colour, so that a thin drawing keeps its
// colour. False with the reason in `why`, one line, when the file cannot be
// read, is empty, larger than 64 MB, declares a picture larger than
// 4096 x 4096 (a drawing may declare any size), is cut short, is not an
// image, or shows nothing (wholly transparent); a file refused for its size
// is never read or decoded whole.
bool ReadIconFile(const std::string& path, IconTile* icon, std::string* why);

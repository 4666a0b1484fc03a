// The drawings on the icons: emblems and letters as ink coverage maps.
#pragma once

#include "mozeria.h"

// Ink coverage of one icon, 0 (tile colour) to 1 (ink colour) per pixel,
// row by row. Outside a rounded or round tile the icon shows the ink colour.
struct IconMask {
  float ink[kIconSize][kIconSize];
};

enum TileShape { kSquareTile, kRoundedTile, kRoundTile };

// The drawings, by number: letters A-Z, digits 0-9, then emblems (dot, ring,
// arrows, ...).
int DrawingCount();
// Letters and digits fill the tile and do not go on round tiles.
bool DrawingFitsRoundTile(int drawing);

IconMask DrawIcon(int drawing, TileShape shape);

// The drawing's number by its name: "A" to "Z", "0" to "9", or an emblem's
// name ("star", "heart", ...); -1 for no such drawing.
int DrawingNamed(const char* name);

// The reserved mark of icon 0: a prohibition sign, ink being the red.
IconMask DrawReservedMark();

// The share of the icon's area in ink, 0 to 1.
double InkShare(const IconMask& mask);

// Which drawing each icon carries, in which colours, and the sheet drawn
// from those choices.
#pragma once

#include <cstdint>
#include <vector>

#include "icon_art.h"
#include "targets.h"

struct IconPlan {
  Rgb target;          // the average colour the decoded icon must have
  int drawing;         // DrawIcon's drawing number; -1 for the reserved mark
  TileShape shape;
  IconMask mask;
  double ink[3];       // ink colour, red, green, blue
  double tile[3];      // tile colour, adjusted until the average is on target
  double contrast;     // luminance difference between tile and ink
};

// Icon 0 is the reserved mark; icons 1 to 319 take the targets in the order
// given. Each gets the least used drawing that still shows with enough
// contrast at its colour, and the ink that contrasts most.
std::vector<IconPlan> PlanSheet(const std::vector<Rgb>& targets);

// Greys first, darkest to lightest, then the colours by hue.
void SortForSheet(std::vector<Rgb>* colours);

// The sheet as RGB bytes, top row first, the tile colours dithered so that
// their fractions survive in the average.
std::vector<uint8_t> RenderSheet(const std::vector<IconPlan>& plans);

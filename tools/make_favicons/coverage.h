// How close every block colour comes to an icon, by the program's own rule.
#pragma once

#include "mosaic/mosaic.h"
#include "targets.h"

struct Coverage {
  double worst;      // largest distance from a grid colour to its nearest icon
  double mean;       // mean of those distances
  Rgb worst_colour;  // a grid colour at the largest distance
  int colours;       // grid colours measured
};

// Over the grid 0, 8, ..., 248, 255 on each channel; the nearest icon is the
// one NearestIconReference picks (icons 1 to 319); distances are Euclidean.
Coverage MeasureCoverage(const IconPalette& palette);

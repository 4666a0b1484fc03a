// The average colours the icons aim at: well spread over the RGB cube so that
// every block colour has a close icon.
#pragma once

#include <vector>

struct Rgb {
  int r, g, b;
};

// The colours of the coverage grid: 0, 8, ..., 248 and 255 on each channel.
std::vector<Rgb> CoverageGrid();

// `count` colours spread over the grid: farthest-point seeding from mid grey,
// then Lloyd iterations (each colour moves to the mean of the grid colours
// nearest to it) until no grid colour changes owner. Rounded to integers.
// Deterministic: no randomness, ties go to the lowest index.
std::vector<Rgb> ChooseTargetColours(int count);

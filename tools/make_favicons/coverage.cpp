/*
 * Runs each grid colour through the nearest-icon search and gathers the largest and the mean
 * distance to the palette colour found.
 */
#include "coverage.h"

#include <cmath>

#include "mosaic/mosaic_reference.h"

Coverage MeasureCoverage(const IconPalette& palette) {
  Coverage result = {0, 0, {0, 0, 0}, 0};
  double total = 0;
  for (const Rgb& c : CoverageGrid()) {
    int n = NearestIconReference(palette, c.r, c.g, c.b);
    int dr = palette.red[n] - c.r, dg = palette.green[n] - c.g, db = palette.blue[n] - c.b;
    double d = std::sqrt((double)(dr * dr + dg * dg + db * db));
    // Strictly greater, so the first of equally distant colours is kept.
    if (d > result.worst) result.worst = d, result.worst_colour = c;
    total += d;
    ++result.colours;
  }
  result.mean = total / result.colours;
  return result;
}

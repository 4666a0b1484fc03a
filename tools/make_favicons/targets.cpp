/*
 * Builds a grid over the RGB cube and places colours in it in two stages. Seeding supplies the
 * starting centres, and the Lloyd rounds then move them as fractional points, rounded only on
 * return.
 */
#include "targets.h"

#include <cmath>
#include <cstdint>

namespace {

struct Point {
  double r, g, b;
};

double Distance2(const Rgb& p, const Point& q) {
  double dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

std::vector<Rgb> CoverageGrid() {
  std::vector<int> levels;
  // Gives 32 levels; another step would reach 256, so 255 is added by hand, making 33 levels and
  // 35937 grid colours.
  for (int v = 0; v <= 248; v += 8) levels.push_back(v);
  levels.push_back(255);
  std::vector<Rgb> grid;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) grid.push_back({r, g, b});
  return grid;
}

std::vector<Rgb> ChooseTargetColours(int count) {
  const std::vector<Rgb> grid = CoverageGrid();
  const size_t n = grid.size();

  // Farthest-point seeding: each new colour is the grid colour farthest from
  // those chosen so far.
  std::vector<Point> centres = {{128, 128, 128}};
  std::vector<double> nearest(n, 1e30);
  while ((int)centres.size() < count) {
    size_t farthest = 0;
    for (size_t i = 0; i < n; ++i) {
      // Only the newest centre needs measuring, as nearest already covers the earlier ones. From
      // mid grey, black lies at 3 * 128 * 128 = 49152 and white at 48387, so black is the second
      // centre.
      double d = Distance2(grid[i], centres.back());
      if (d < nearest[i]) nearest[i] = d;
      if (nearest[i] > nearest[farthest]) farthest = i;
    }
    const Rgb& p = grid[farthest];
    centres.push_back({(double)p.r, (double)p.g, (double)p.b});
  }

  // Lloyd iterations.
  std::vector<int> owner(n, -1);
  // Owners start at -1, so the first round always moves the centres; the cap bounds the work if
  // owners keep changing.
  for (int round = 0; round < 500; ++round) {
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
      int best = 0;
      double best_d = Distance2(grid[i], centres[0]);
      for (int k = 1; k < count; ++k) {
        double d = Distance2(grid[i], centres[k]);
        if (d < best_d) best_d = d, best = k;
      }
      if (owner[i] != best) owner[i] = best, changed = true;
    }
    if (!changed) break;
    std::vector<Point> sum(count, Point{0, 0, 0});
    std::vector<int> members(count, 0);
    for (size_t i = 0; i < n; ++i) {
      Point& s = sum[owner[i]];
      s.r += grid[i].r, s.g += grid[i].g, s.b += grid[i].b;
      ++members[owner[i]];
    }
    // A centre that owns no grid colour stays where it is, which avoids dividing by zero.
    for (int k = 0; k < count; ++k)
      if (members[k]) centres[k] = {sum[k].r / members[k], sum[k].g / members[k], sum[k].b / members[k]};
  }

  std::vector<Rgb> colours;
  for (const Point& c : centres)
    colours.push_back({(int)std::lround(c.r), (int)std::lround(c.g), (int)std::lround(c.b)});
  return colours;
}

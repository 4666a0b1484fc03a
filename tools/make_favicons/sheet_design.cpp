#include "sheet_design.h"

#include <algorithm>
#include <cmath>

namespace {

double Luma(const double c[3]) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

// The tile keeps this far from the ends of the range, so that the
// adjustment after encoding has room both ways.
constexpr double kTileLow = 6, kTileHigh = 249;
// Below this contrast a drawing is hard to make out.
constexpr double kWantedContrast = 60;

// For an icon whose ink covers `share` of its area, the ink (lighter or
// darker than the target) that gives the most contrast while the tile stays
// in range: target = share * ink + (1 - share) * tile on each channel.
double ChooseInk(const Rgb& target, double share, double ink[3], double tile[3]) {
  const double t[3] = {(double)target.r, (double)target.g, (double)target.b};
  double light[3], dark[3], light_tile[3], dark_tile[3];
  for (int c = 0; c < 3; ++c) {
    light[c] = std::clamp(std::floor((t[c] - (1 - share) * kTileLow) / share), t[c], 255.0);
    dark[c] = std::clamp(std::ceil((t[c] - (1 - share) * kTileHigh) / share), 0.0, t[c]);
    light_tile[c] = (t[c] - share * light[c]) / (1 - share);
    dark_tile[c] = (t[c] - share * dark[c]) / (1 - share);
  }
  double light_contrast = Luma(light) - Luma(light_tile);
  double dark_contrast = Luma(dark_tile) - Luma(dark);
  // A light drawing on a coloured tile is the commonest look; take it unless
  // a dark one shows much better.
  bool use_light = light_contrast >= 0.8 * dark_contrast;
  for (int c = 0; c < 3; ++c) {
    ink[c] = use_light ? light[c] : dark[c];
    tile[c] = use_light ? light_tile[c] : dark_tile[c];
  }
  return use_light ? light_contrast : dark_contrast;
}

struct Design {
  int drawing;
  TileShape shape;
  IconMask mask;
  double share;
};

std::vector<Design> AllDesigns() {
  std::vector<Design> designs;
  for (int d = 0; d < DrawingCount(); ++d)
    for (TileShape shape : {kSquareTile, kRoundedTile, kRoundTile}) {
      if (shape == kRoundTile && !DrawingFitsRoundTile(d)) continue;
      IconMask mask = DrawIcon(d, shape);
      designs.push_back({d, shape, mask, InkShare(mask)});
    }
  return designs;
}

uint32_t Scramble(size_t icon, size_t design) {
  uint32_t h = (uint32_t)icon * 0x9E3779B1u ^ (uint32_t)design * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// 4 x 4 ordered dither thresholds.
constexpr double kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void SortForSheet(std::vector<Rgb>* colours) {
  auto key = [](const Rgb& c) {
    int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    double lightness = c.r + c.g + c.b;
    if (hi - lo < 28) return std::make_pair(-1.0, lightness);
    double hue = std::atan2(std::sqrt(3.0) * (c.g - c.b), 2.0 * c.r - c.g - c.b);
    if (hue < 0) hue += 2 * M_PI;
    return std::make_pair(std::floor(hue * 24 / (2 * M_PI)), lightness);
  };
  std::stable_sort(colours->begin(), colours->end(),
                   [&](const Rgb& a, const Rgb& b) { return key(a) < key(b); });
}

std::vector<IconPlan> PlanSheet(const std::vector<Rgb>& targets) {
  std::vector<IconPlan> plans;
  IconPlan mark = {{128, 128, 128}, -1, kSquareTile, DrawReservedMark(), {214, 32, 40}, {250, 250, 250}, 0};
  plans.push_back(mark);

  const std::vector<Design> designs = AllDesigns();
  std::vector<int> uses(designs.size(), 0);
  for (size_t i = 0; i < targets.size(); ++i) {
    // The least used design that shows well; among equals a fixed scramble
    // of icon and design numbers decides, so that neighbours differ.
    int best = -1, fallback = 0;
    double fallback_contrast = -1;
    for (size_t d = 0; d < designs.size(); ++d) {
      double ink[3], tile[3];
      double contrast = ChooseInk(targets[i], designs[d].share, ink, tile);
      if (contrast > fallback_contrast) fallback_contrast = contrast, fallback = (int)d;
      if (contrast < kWantedContrast) continue;
      if (best < 0 || uses[d] < uses[best] ||
          (uses[d] == uses[best] && Scramble(i, d) < Scramble(i, best)))
        best = (int)d;
    }
    if (best < 0) best = fallback;
    ++uses[best];
    const Design& design = designs[best];
    IconPlan plan = {targets[i], design.drawing, design.shape, design.mask, {}, {}, 0};
    plan.contrast = ChooseInk(targets[i], design.share, plan.ink, plan.tile);
    plans.push_back(plan);
  }
  return plans;
}

std::vector<uint8_t> RenderSheet(const std::vector<IconPlan>& plans) {
  std::vector<uint8_t> rgb((size_t)kSheetStride * kSheetMinHeight * 3);
  for (size_t n = 0; n < plans.size(); ++n) {
    const IconPlan& plan = plans[n];
    int left = kIconSize * (int)(n % kIconsPerRow), top = kIconSize * (int)(n / kIconsPerRow);
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        double m = plan.mask.ink[y][x];
        uint8_t* p = &rgb[((size_t)(top + y) * kSheetStride + left + x) * 3];
        for (int c = 0; c < 3; ++c) {
          double v = (1 - m) * plan.tile[c] + m * plan.ink[c] + (kDither[y % 4][x % 4] + 0.5) / 16;
          p[c] = (uint8_t)std::clamp(std::floor(v), 0.0, 255.0);
        }
      }
  }
  return rgb;
}

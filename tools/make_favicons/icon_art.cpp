/*
 * Draws 16 x 16 ink coverage maps from shapes, each shape being a yes-or-no test on a point. Small
 * builders return such tests as closures that hold copies of their parameters, and Any and Minus
 * combine them into emblems, kept in a table built once. DrawIcon joins a glyph or an emblem with
 * the area outside the tile, and Rasterise samples the result pixel by pixel. A drawing's number
 * is its place in kFont or, after the glyphs, in the emblem list, so reordering either renumbers
 * drawings.
 */
#include "icon_art.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A 5 x 7 font of our own, drawn at twice its size.
struct Glyph {
  // Matched by DrawingNamed against names of one character, case included. Each row below must
  // hold five characters, '#' being ink, because DrawIcon indexes columns 0 to 4 without looking
  // at the string's length.
  char name;
  const char* rows[7];
};
const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
};
// Also the number of the first emblem: 26 letters and 10 digits make 36, so "A" is 0, "0" is 26
// and "dot" is 36.
constexpr int kGlyphCount = sizeof(kFont) / sizeof(kFont[0]);

// Shapes as inside tests on the icon's continuous square [0, 16)^2.
using Inside = std::function<bool(double x, double y)>;

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  // How far along the segment the nearest point of its line lies, 0 at a and 1 at b. The divisor
  // is the squared length, so the two ends must differ.
  double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
  // Beyond an end, the distance is taken to the end point itself, which gives Polyline its round
  // caps and joints.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return Length(x - ax - t * dx, y - ay - t * dy);
}

// Even-odd rule over a closed polygon of (x, y) pairs.
bool InPolygon(const std::vector<double>& p, double x, double y) {
  bool in = false;
  size_t n = p.size() / 2;
  // j trails i by one and starts at the last corner, so the closing edge is tested without
  // repeating the first point in the list.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    // Counts edges that cross the point's height to its right. The first test also rules out level
    // edges, which would divide by zero, and gives a corner exactly at y to one side only. For the
    // diamond at (8, 8), the edge to the right crosses at 13.5 and flips `in`, the one to the left
    // crosses at 2.5 and does not: inside.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

Inside Polyline(std::vector<double> points, double width) {
  return [points, width](double x, double y) {
    // Stepping by one point lets neighbouring segments share a joint. Adding 3 to i, rather than
    // taking 3 from the unsigned size, keeps a list of fewer than two points from wrapping round;
    // it then has no ink.
    for (size_t i = 0; i + 3 < points.size(); i += 2)
      if (SegmentDistance(x, y, points[i], points[i + 1], points[i + 2], points[i + 3]) <= width / 2)
        return true;
    return false;
  };
}

Inside Polygon(std::vector<double> points) {
  return [points](double x, double y) { return InPolygon(points, x, y); };
}

Inside Ring(double cx, double cy, double r0, double r1) {
  return [=](double x, double y) {
    double d = Length(x - cx, y - cy);
    return d >= r0 && d <= r1;
  };
}

Inside Disc(double cx, double cy, double r) { return Ring(cx, cy, 0, r); }

Inside Box(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Inside Any(std::vector<Inside> parts) {
  return [parts](double x, double y) {
    for (const Inside& part : parts)
      if (part(x, y)) return true;
    return false;
  };
}

Inside Minus(Inside a, Inside b) {
  return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

struct Emblem {
  const char* name;
  Inside inside;
};

// Coordinates are in pixels with y growing downwards. Where parts overlap, Any still counts a
// point once, so overlaps are harmless and close gaps between parts.
std::vector<Emblem> MakeEmblems() {
  std::vector<Emblem> e;
  e.push_back({"dot", Disc(8, 8, 3.5)});
  e.push_back({"ring", Ring(8, 8, 3.2, 5.4)});
  e.push_back({"target", Any({Ring(8, 8, 4.2, 5.8), Disc(8, 8, 2)})});
  e.push_back({"stripes", Any({Box(3, 3, 13, 5), Box(3, 7, 13, 9), Box(3, 11, 13, 13)})});
  e.push_back({"columns", Any({Box(3, 3, 5, 13), Box(7, 3, 9, 13), Box(11, 3, 13, 13)})});
  e.push_back({"slash", Polyline({4, 12, 12, 4}, 3)});
  e.push_back({"plus", Any({Box(6.5, 3, 9.5, 13), Box(3, 6.5, 13, 9.5)})});
  e.push_back({"cross", Any({Polyline({4.5, 4.5, 11.5, 11.5}, 2.6), Polyline({4.5, 11.5, 11.5, 4.5}, 2.6)})});
  e.push_back({"check", Polyline({3.8, 8.2, 6.8, 11.2, 12.2, 4.8}, 2.6)});
  e.push_back({"arrow right", Any({Box(3, 7, 9, 9.5), Polygon({8.5, 4, 13.5, 8.25, 8.5, 12.5})})});
  e.push_back({"arrow up", Any({Box(6.75, 7, 9.25, 13), Polygon({3.5, 8, 8, 3, 12.5, 8})})});
  e.push_back({"play", Polygon({5, 3.5, 12.5, 8, 5, 12.5})});
  e.push_back({"heart", [](double x, double y) {
                 // v is turned over because y grows downwards. The curve is (u² + v² - 0.5)³ =
                 // u²v³; on the middle line u is 0, so ink runs from v = 0.707 (y about 4.7, the
                 // notch) to v = -0.707 (y about 12.5, the tip).
                 double u = (x - 8) / 5.5, v = (8.6 - y) / 5.5;
                 double a = u * u + v * v - 0.5;
                 return a * a * a - u * u * v * v * v <= 0;
               }});
  {
    std::vector<double> star;
    for (int i = 0; i < 10; ++i) {
      // Ten corners 36 degrees apart, alternately on radius 6 and 2.4. The first points straight
      // up, at (8, 2.5).
      double angle = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 2.4 : 6;
      star.push_back(8 + r * std::cos(angle));
      star.push_back(8.5 + r * std::sin(angle));
    }
    e.push_back({"star", Polygon(star)});
  }
  e.push_back({"frame", Minus(Box(3, 3, 13, 13), Box(5, 5, 11, 11))});
  e.push_back({"bars", Any({Box(3, 9, 5, 13), Box(7, 6, 9, 13), Box(11, 3, 13, 13)})});
  e.push_back({"feed", [](double x, double y) {
                 double d = Length(x - 4, y - 12);
                 // Cuts the two arcs to the quarter above and right of (4, 12); the dot there
                 // stays a full disc.
                 bool quarter = x >= 4 && y <= 12;
                 return d <= 1.6 || (quarter && ((d >= 4.2 && d <= 6) || (d >= 7.6 && d <= 9.4)));
               }});
  e.push_back({"chevrons", Any({Polyline({4, 4.5, 7, 8, 4, 11.5}, 2.2), Polyline({9, 4.5, 12, 8, 9, 11.5}, 2.2)})});
  e.push_back({"equals", Any({Box(3.5, 5, 12.5, 7.2), Box(3.5, 8.8, 12.5, 11)})});
  e.push_back({"four dots", Any({Disc(5.5, 5.5, 1.8), Disc(10.5, 5.5, 1.8), Disc(5.5, 10.5, 1.8), Disc(10.5, 10.5, 1.8)})});
  e.push_back({"bolt", Polygon({9.5, 2.5, 4.5, 9, 8, 9, 6.5, 13.5, 11.5, 7, 8, 7})});
  e.push_back({"mail", Any({Minus(Box(3, 4.5, 13, 11.5), Box(4.2, 5.7, 11.8, 10.3)),
                            Polyline({3.6, 5.1, 8, 8.6, 12.4, 5.1}, 1.3)})});
  e.push_back({"search", Any({Ring(7, 7, 2.6, 4.3), Polyline({10, 10, 12.8, 12.8}, 2.4)})});
  e.push_back({"house", Any({Polygon({2.8, 8, 8, 3, 13.2, 8}), Minus(Box(4.5, 7.5, 11.5, 13), Box(7, 10, 9, 13))})});
  e.push_back({"bubble", Any({[](double x, double y) {
                               // Distance to an inner box reaching 3.5 and 1.8 from (8, 7), zero
                               // within it. Allowing 2 more rounds the corners and makes the body
                               // span 2.5 to 13.5 across and 3.2 to 10.8 down, so the tail,
                               // starting at y = 10, joins it.
                               double dx = std::fmax(std::fabs(x - 8) - 3.5, 0);
                               double dy = std::fmax(std::fabs(y - 7) - 1.8, 0);
                               return Length(dx, dy) <= 2;
                             },
                              Polygon({5, 10, 5.5, 13.5, 8.5, 10})})});
  e.push_back({"triangle", Minus(Polygon({8, 2.8, 13.5, 12.5, 2.5, 12.5}), Polygon({8, 6.2, 10.6, 11, 5.4, 11}))});
  e.push_back({"diamond", Polygon({8, 2.5, 13.5, 8, 8, 13.5, 2.5, 8})});
  e.push_back({"moon", Minus(Disc(8, 8, 5.2), Disc(10.4, 6.4, 4.3))});
  e.push_back({"window", Any({Minus(Box(3, 3.5, 13, 12.5), Box(4.2, 6.5, 11.8, 11.3)), Box(3, 3.5, 13, 6.5)})});
  e.push_back({"globe", Any({Ring(8, 8, 4.4, 5.6), Box(2.5, 7.4, 13.5, 8.6), [](double x, double y) {
                               // Scales an ellipse to the unit circle, so the band from 0.78 to 1
                               // is about 0.5 pixels thick at the sides and 1.1 at top and bottom.
                               double u = (x - 8) / 2.4, v = (y - 8) / 5;
                               double d = std::sqrt(u * u + v * v);
                               return d >= 0.78 && d <= 1.0;
                             }})});
  e.push_back({"play button", Minus(Box(2.5, 4, 13.5, 12), Polygon({6.5, 5.8, 10.8, 8, 6.5, 10.2}))});
  e.push_back({"pin", Minus(Any({Disc(8, 6.5, 4), Polygon({4.6, 8.6, 8, 14, 11.4, 8.6})}), Disc(8, 6.5, 1.7))});
  e.push_back({"hash", Any({Box(5, 3, 6.8, 13), Box(9.2, 3, 11, 13), Box(3, 5.2, 13, 7), Box(3, 9, 13, 10.8)})});
  e.push_back({"cloud", Any({Disc(6, 9, 3), Disc(9.5, 7.5, 3.5), Disc(11.5, 10, 2.2), Box(6, 9.5, 11.5, 12)})});
  return e;
}

const std::vector<Emblem>& Emblems() {
  // Built on the first call and kept until the program ends, so references into the table stay
  // good.
  static const std::vector<Emblem> emblems = MakeEmblems();
  return emblems;
}

// 4 x 4 samples per pixel.
float Coverage(const Inside& inside, int px, int py) {
  // Samples sit at the middles of 16 cells, at 0.125, 0.375, 0.625 and 0.875 of the pixel each
  // way. A box starting at x = 3.5 takes two of the four columns in pixel 3: 8 hits, coverage 0.5.
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) hits += inside(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4);
  return hits / 16.0f;
}

// True where the tile is not, since that area is drawn as ink.
Inside TileOutside(TileShape shape) {
  switch (shape) {
    case kRoundedTile:
      return [](double x, double y) {
        // Distance from the square 3 to 13: points more than 3 away are cut, which removes only
        // the corners, as the straight sides reach 0 and 16.
        double dx = std::fmax(std::fabs(x - 8) - 5, 0), dy = std::fmax(std::fabs(y - 8) - 5, 0);
        return Length(dx, dy) > 3;
      };
    case kRoundTile:
      // The radius stops 0.2 short of the icon's sides, so even pixel (0, 8), halfway down the
      // left side, gets a quarter of ink.
      return [](double x, double y) { return Length(x - 8, y - 8) > 7.8; };
    case kSquareTile:
      break;
  }
  return [](double, double) { return false; };
}

IconMask Rasterise(const Inside& inside) {
  IconMask mask;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) mask.ink[y][x] = Coverage(inside, x, y);
  return mask;
}

}  // namespace

int DrawingCount() { return kGlyphCount + (int)Emblems().size(); }

int DrawingNamed(const char* name) {
  // The second character is read only after the first has matched a glyph, so an empty name is not
  // read past its end.
  for (int i = 0; i < kGlyphCount; ++i)
    if (name[0] == kFont[i].name && name[1] == '\0') return i;
  for (size_t i = 0; i < Emblems().size(); ++i)
    if (std::strcmp(Emblems()[i].name, name) == 0) return kGlyphCount + (int)i;
  return -1;
}

// A glyph covers 10 x 14 pixels, and its corners lie about 8.6 from the centre, beyond the round
// tile's 7.8. DrawIcon does not check this itself; callers have to ask.
bool DrawingFitsRoundTile(int drawing) { return drawing >= kGlyphCount; }

// `drawing` must be from 0 to DrawingCount() - 1: it is used as an index unchecked, so the -1 of
// DrawingNamed must not be passed on.
IconMask DrawIcon(int drawing, TileShape shape) {
  Inside outside = TileOutside(shape);
  if (drawing < kGlyphCount) {
    const Glyph& glyph = kFont[drawing];
    return Rasterise([&glyph, outside](double x, double y) {
      // Each font cell is 2 x 2 pixels, the first at (3, 1). floor matters left of and above the
      // glyph: x = 2.125 gives -0.44, which a bare cast would turn into column 0 instead of -1.
      int col = (int)std::floor((x - 3) / 2), row = (int)std::floor((y - 1) / 2);
      bool on = col >= 0 && col < 5 && row >= 0 && row < 7 && glyph.rows[row][col] == '#';
      return on || outside(x, y);
    });
  }
  return Rasterise(Any({Emblems()[drawing - kGlyphCount].inside, outside}));
}

IconMask DrawReservedMark() {
  return Rasterise(Any({Ring(8, 8, 5, 7), [](double x, double y) {
                          // The bar is the band around the diagonal from upper left to lower
                          // right, about 2.3 wide. It ends at radius 5.5, inside the ring that
                          // begins at 5, so no gap shows between them.
                          return Length(x - 8, y - 8) < 5.5 && std::fabs((x - 8) - (y - 8)) < 1.6;
                        }}));
}

// Ink outside a rounded or round tile counts too. FitAverages takes the rest as the tile colour's
// weight: a share of 0.25 leaves 192 of 256 pixels.
double InkShare(const IconMask& mask) {
  double sum = 0;
  for (const auto& row : mask.ink)
    for (float v : row) sum += v;
  return sum / (kIconSize * kIconSize);
}

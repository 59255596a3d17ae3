// Draws the team map from outlines exported by make_map.sh, in a projection fitted to the franchise positions:
//   zephlinMapArt <geodata folder> <output map.png>
// The folder holds land.txt (states and provinces), nations.txt (the United States and Canada), other.txt (neighbouring
// land, drawn in a quieter colour) and lakes.txt, each in GMT's multi-segment text form. The fit is printed as a table.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Font.h"
#include "MapProjection.h"
#include "Palette.h"
#include "teamMapTable.h"

namespace {
// Output size in pixels; main uses it for the correction check, both canvases and the edge fades,
// so changing it changes all of them together.
const int kW = 1969, kH = 1477;

// The city of the ballpark each code of the map table stands for.
struct CodeCity {
  // Must equal a map table code exactly; mapCodes compares them as std::string, so case matters.
  const char* code;
  const char* city;
  double lat, lon;
};
// Several codes share one city, for example CAL, ANA and LAA all at Anaheim. main later groups
// codes by the city string, so the codes of one city need identical spelling and coordinates.
const CodeCity kCities[] = {
    {"CAL", "Anaheim", 33.80, -117.88},       {"ANA", "Anaheim", 33.80, -117.88},
    {"LAA", "Anaheim", 33.80, -117.88},       {"KC1", "Kansas City", 39.10, -94.58},
    {"KCA", "Kansas City", 39.10, -94.58},    {"OAK", "Oakland", 37.80, -122.27},
    {"PHA", "Philadelphia", 39.95, -75.17},   {"PHI", "Philadelphia", 39.95, -75.17},
    {"TOR", "Toronto", 43.65, -79.38},        {"MLN", "Milwaukee", 43.04, -87.91},
    {"MIL", "Milwaukee", 43.04, -87.91},      {"SLA", "St. Louis", 38.63, -90.20},
    {"SLN", "St. Louis", 38.63, -90.20},      {"HOC", "Houston", 29.76, -95.37},
    {"HOU", "Houston", 29.76, -95.37},        {"ARI", "Phoenix", 33.45, -112.07},
    {"LAN", "Los Angeles", 34.07, -118.24},   {"MON", "Montreal", 45.50, -73.57},
    {"SFN", "San Francisco", 37.77, -122.42}, {"CLE", "Cleveland", 41.50, -81.69},
    {"SE1", "Seattle", 47.61, -122.33},       {"SEA", "Seattle", 47.61, -122.33},
    {"FLO", "Miami", 25.78, -80.22},          {"WAS", "Washington", 38.90, -77.04},
    {"WS1", "Washington", 38.90, -77.04},     {"WS2", "Washington", 38.90, -77.04},
    {"BAL", "Baltimore", 39.29, -76.61},      {"SDN", "San Diego", 32.72, -117.16},
    {"PIT", "Pittsburgh", 40.44, -80.00},     {"TEX", "Arlington", 32.74, -97.11},
    {"TBA", "St. Petersburg", 27.77, -82.64}, {"BOS", "Boston", 42.36, -71.06},
    {"BSN", "Boston", 42.36, -71.06},         {"CIN", "Cincinnati", 39.10, -84.51},
    {"COL", "Denver", 39.74, -104.99},        {"DET", "Detroit", 42.33, -83.05},
    {"MIN", "Minneapolis", 44.98, -93.27},    {"CHA", "Chicago", 41.83, -87.63},
    {"CHN", "Chicago", 41.83, -87.63},        {"ATL", "Atlanta", 33.75, -84.39},
    {"NYA", "New York", 40.75, -73.95},       {"NYN", "New York", 40.75, -73.95},
    {"NY1", "New York", 40.75, -73.95},       {"BRO", "New York", 40.75, -73.95},
};

// The map table's codes at their positions, each with its city; a code without a city stops the program.
std::vector<MapCode> mapCodes() {
  std::vector<MapCode> codes;
  for (const teamMapTable::position& p : teamMapTable::positions) {
    const CodeCity* found = nullptr;
    // The scan never stops early, so if a code were listed twice, the later entry would be used.
    for (const CodeCity& c : kCities)
      if (std::string(c.code) == p.code) found = &c;
    if (!found) {
      std::fprintf(stderr, "The map table's code %s has no city in mapMain.cpp's kCities; add its ballpark's city\n",
                   p.code);
      std::exit(1);
    }
    // Table x and y become doubles beside the city's name, latitude and longitude. main reads them
    // back as code, x, y, city, lat and lon.
    codes.push_back({p.code, static_cast<double>(p.x), static_cast<double>(p.y), found->city, found->lat, found->lon});
  }
  return codes;
}
// Built during static initialisation, before main runs, so a code without a city stops the program
// even before the argument check.
const std::vector<MapCode> kCodes = mapCodes();
const double kLambda = 0.02;

struct Ring {
  std::vector<std::pair<double, double>> points;  // lon, lat
};
struct Feature {
  std::string name;
  std::vector<Ring> rings;
};

// Reads GMT multi-segment text. A line starting with '>' opens a new ring, and its text up to "
// Segment" names the feature; ">Michigan Segment 2" gives "Michigan". Consecutive headers with the
// same name add rings to one feature, but a repeat after another name starts a new feature. A
// missing file exits with status 1.
std::vector<Feature> readFeatures(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "Cannot read %s; run make_map.sh, which exports it with GMT\n", path.c_str());
    std::exit(1);
  }
  std::vector<Feature> features;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '>') {
      std::string name = line.substr(1);
      size_t seg = name.find(" Segment");
      if (seg != std::string::npos) name = name.substr(0, seg);
      if (features.empty() || features.back().name != name) features.push_back({name, {}});
      features.back().rings.push_back({});
      continue;
    }
    // Points before any header go into an unnamed feature with one ring.
    if (features.empty()) features.push_back({"", {Ring{}}});
    std::istringstream row(line);
    double lon, lat;
    // Lines that do not start with two numbers, such as GMT's '#' comments, are skipped.
    if (!(row >> lon >> lat)) continue;
    // Longitudes written from 0 to 360 are moved west of Greenwich, so 250 becomes -110, matching
    // the negative longitudes of kCities.
    if (lon > 180) lon -= 360;
    features.back().rings.back().points.push_back({lon, lat});
  }
  return features;
}

// Each ring becomes one closed subpath. A point closer than 0.6 px to the last kept point is
// dropped, which thins dense coastlines; the first point of a ring is always kept.
void tracePath(cairo_t* cr, const MapProjection& p, const Feature& f) {
  for (const Ring& ring : f.rings) {
    // These values are only compared once first is false, by which time they hold a real point.
    double lastX = 1e9, lastY = 1e9;
    bool first = true;
    for (const auto& pt : ring.points) {
      double x, y;
      p.project(pt.second, pt.first, x, y);
      if (!first && std::hypot(x - lastX, y - lastY) < 0.6) continue;
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
      lastX = x;
      lastY = y;
    }
    cairo_close_path(cr);
  }
}

// Puts every feature's rings into one path, so a single stroke draws them all at one width and
// colour.
void traceAll(cairo_t* cr, const MapProjection& p, const std::vector<Feature>& fs) {
  for (const Feature& f : fs) tracePath(cr, p, f);
}

// Colours are given as 0 to 255 channels scaled to cairo's 0 to 1 range.
const Colour kWater{207 / 255.0, 220 / 255.0, 227 / 255.0};
const Colour kWaterLine{150 / 255.0, 172 / 255.0, 186 / 255.0};
const Colour kLand{251 / 255.0, 247 / 255.0, 238 / 255.0};
const Colour kOtherLand{236 / 255.0, 230 / 255.0, 216 / 255.0};
const Colour kStateLine{205 / 255.0, 191 / 255.0, 168 / 255.0};
const Colour kNationLine{142 / 255.0, 133 / 255.0, 116 / 255.0};

// Letter-spaced text centred on the projected point; each character is measured and drawn on its
// own. Example: three 20 px letters at spacing 10 total 3*30-10 = 80, so drawing starts 40 px left
// of x. The last spacing is taken off so it does not pull the text off centre.
void label(cairo_t* cr, const Font& font, const MapProjection& p, const std::string& text, double lat, double lon,
           double size, double spacing) {
  double x, y;
  p.project(lat, lon, x, y);
  double total = 0;
  for (char ch : text) total += font.width(cr, size, std::string(1, ch)) + spacing;
  total -= spacing;
  double at = x - total / 2;
  for (char ch : text) {
    font.draw(cr, size, std::string(1, ch), at, y);
    at += font.width(cr, size, std::string(1, ch)) + spacing;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <geodata folder> <output map.png>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  MapProjection p;
  // project gives meaningful positions only after fit, and every later projection relies on this
  // call.
  p.fit(kCodes, kLambda);
  double minJ, maxJ;
  p.correctionRange(kW, kH, minJ, maxJ);
  std::printf("%s\n", p.describe().c_str());
  std::printf("rubber-sheet correction: local area factor %.2f to %.2f (no folds while above 0)\n", minJ, maxJ);
  // A local area factor at or below zero means the correction folds the map, so the program stops
  // before reading any outline.
  if (minJ <= 0) {
    std::fprintf(stderr, "the correction folds the map; raise its smoothing\n");
    return 1;
  }

  // The fit: how far each code's circle is from its city, and each city from its circles' footprint.
  std::printf("\n%-5s %-15s %10s %12s %8s\n", "code", "city", "table", "city at", "off by");
  double worstCode = 0;
  std::string worstCodeName;
  std::map<std::string, double> cityOff;
  for (const MapCode& c : kCodes) {
    double x, y;
    p.project(c.lat, c.lon, x, y);
    // Pixel distance from where the city projects to the code's circle in the table.
    double d = std::hypot(x - c.x, y - c.y);
    std::printf("%-5s %-15s %4.0f,%-5.0f %5.0f,%-6.0f %6.1f\n", c.code.c_str(), c.city.c_str(), c.x, c.y, x, y, d);
    if (d > worstCode) {
      worstCode = d;
      worstCodeName = c.code;
    }
    // emplace inserts 1e300 only for a city's first code; later codes find the existing entry, so
    // the min keeps the nearest circle.
    double& off = cityOff.emplace(c.city, 1e300).first->second;
    off = std::min(off, d);
  }
  // A city's distance to its footprint: to its nearest circle, or to the line between two of them.
  double worstCity = 0;
  std::string worstCityName;
  // A city with one code keeps its nearest-circle distance, because the pair loop runs zero times.
  // With two or more codes, t is clamped to [0,1] so the foot stays on the segment between two
  // circles. Example: circles at (0,0) and (100,0) with the city at (50,10) give t = 0.5 and 10
  // px, where the nearest circle is about 51 px away.
  for (auto& entry : cityOff) {
    std::vector<const MapCode*> group;
    for (const MapCode& c : kCodes)
      if (c.city == entry.first) group.push_back(&c);
    double x, y;
    // All codes of one city carry the same coordinates in kCities, so the first one's projection
    // stands for the group.
    p.project(group[0]->lat, group[0]->lon, x, y);
    for (size_t i = 0; i < group.size(); ++i)
      for (size_t j = i + 1; j < group.size(); ++j) {
        double ax = group[i]->x, ay = group[i]->y, dx = group[j]->x - ax, dy = group[j]->y - ay;
        double t = std::max(0.0, std::min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
        entry.second = std::min(entry.second, std::hypot(ax + t * dx - x, ay + t * dy - y));
      }
    if (entry.second > worstCity) {
      worstCity = entry.second;
      worstCityName = entry.first;
    }
  }
  std::printf("\nworst code: %s, %.1f px from its city (a city's codes stand side by side, up to 100 px apart)\n",
              worstCodeName.c_str(), worstCode);
  std::printf("worst city: %s, %.1f px from its circles\n\n", worstCityName.c_str(), worstCity);

  std::printf("Reading the outlines from %s\n", dir.c_str());
  std::vector<Feature> land = readFeatures(dir + "/land.txt");
  std::vector<Feature> nations = readFeatures(dir + "/nations.txt");
  std::vector<Feature> other = readFeatures(dir + "/other.txt");
  std::vector<Feature> lakes = readFeatures(dir + "/lakes.txt");

  Canvas c(kW, kH);
  cairo_t* cr = c.cr();
  // Water covers the whole canvas first, and the land fills below paint over it.
  setColour(cr, kWater);
  cairo_paint(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Graticule every five degrees, faint.
  for (int lat = 10; lat <= 70; lat += 5)
    for (int lon = -150; lon <= -40; lon += 1) {
      double x0, y0, x1, y1;
      p.project(lat, lon, x0, y0);
      p.project(lat, lon + 1, x1, y1);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
    }
  for (int lon = -150; lon <= -40; lon += 5)
    for (int lat = 10; lat < 70; lat += 1) {
      double x0, y0, x1, y1;
      p.project(lat, lon, x0, y0);
      p.project(lat + 1, lon, x1, y1);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
    }
  cairo_set_line_width(cr, 1);
  setColour(cr, kWaterLine, 0.35);
  cairo_stroke(cr);

  // Water lines along the coasts, as on an old chart.
  {
    // The coast stroke is 18 px wide and blurred on a separate canvas, then painted on. The land
    // fills that follow cover its inland half, leaving a soft band only on the water side.
    Canvas halo(kW, kH);
    cairo_set_line_join(halo.cr(), CAIRO_LINE_JOIN_ROUND);
    traceAll(halo.cr(), p, land);
    traceAll(halo.cr(), p, other);
    cairo_set_line_width(halo.cr(), 18);
    setColour(halo.cr(), kWaterLine, 0.45);
    cairo_stroke(halo.cr());
    halo.blur(6);
    c.paint(halo);
  }

  // Under even-odd filling, a ring lying inside another ring of the same feature stays unfilled as
  // a hole.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Each feature is filled on its own, so rings of different features never cancel each other
  // under even-odd.
  for (const Feature& f : other) {
    tracePath(cr, p, f);
    setColour(cr, kOtherLand);
    cairo_fill(cr);
  }
  // The countries first, so that no seam between two neighbouring states shows the water beneath.
  for (const Feature& f : nations) {
    tracePath(cr, p, f);
    setColour(cr, kLand);
    cairo_fill(cr);
  }
  for (const Feature& f : land) {
    tracePath(cr, p, f);
    setColour(cr, kLand);
    cairo_fill(cr);
  }
  // The strokes run in layers: state lines first, then neighbouring land's outlines, then national
  // borders on top of any state line they share.
  traceAll(cr, p, land);
  cairo_set_line_width(cr, 1.4);
  setColour(cr, kStateLine);
  cairo_stroke(cr);
  traceAll(cr, p, other);
  cairo_set_line_width(cr, 1.2);
  setColour(cr, kNationLine, 0.8);
  cairo_stroke(cr);
  traceAll(cr, p, nations);
  cairo_set_line_width(cr, 1.4);
  setColour(cr, kNationLine);
  cairo_stroke(cr);
  // Lakes come last, so their water fill and outline cover land and borders beneath them;
  // fill_preserve keeps the path for the stroke.
  traceAll(cr, p, lakes);
  setColour(cr, kWater);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.3);
  setColour(cr, kWaterLine);
  cairo_stroke(cr);

  Font font("/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Medium.otf", "fonts-league-spartan");
  setColour(cr, palette::slate, 0.55);
  // Labels are placed in latitude and longitude, so they move with the fitted projection.
  label(cr, font, p, "CANADA", 50.6, -106.0, 34, 14);
  label(cr, font, p, "MEXICO", 25.5, -105.0, 30, 12);
  setColour(cr, kWaterLine, 0.9);
  label(cr, font, p, "PACIFIC OCEAN", 27.0, -120.5, 28, 10);
  label(cr, font, p, "ATLANTIC OCEAN", 29.5, -76.5, 28, 10);
  label(cr, font, p, "GULF OF MEXICO", 25.8, -90.5, 24, 8);

  // The edges fade into open water, so that the map ends softly wherever it is dragged to.
  const double fade = 70;
  // Each side fades from opaque water at the edge to clear at 70 px inward; corners receive two
  // fades and so come out more opaque.
  for (int side = 0; side < 4; ++side) {
    cairo_pattern_t* g = side == 0   ? cairo_pattern_create_linear(0, 0, fade, 0)
                         : side == 1 ? cairo_pattern_create_linear(kW, 0, kW - fade, 0)
                         : side == 2 ? cairo_pattern_create_linear(0, 0, 0, fade)
                                     : cairo_pattern_create_linear(0, kH, 0, kH - fade);
    cairo_pattern_add_color_stop_rgba(g, 0, kWater.r, kWater.g, kWater.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, kWater.r, kWater.g, kWater.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  }

  // Exits with status 1 when the image cannot be written.
  if (!c.save(argv[2], true)) return 1;
  std::printf("Wrote %s, %d x %d\n", argv[2], kW, kH);
  return 0;
}

// Draws every picture of the program except the map (see make_map.sh) into an images folder:
//   zephlinArtwork <images folder>
// The output depends only on this source, Cairo and the two font packages, so a run on the same Debian
// release rewrites the same files.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Font.h"
#include "Palette.h"

namespace {
// Output root, set once by main before any picture is drawn; every saved path is relative to it.
std::string gOut;
// Counts pictures that could not be written plus an about page that overruns its card; main exits
// with 1 when it is not zero.
int gFailures = 0;

const char* kSansBold = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
const char* kSansMedium = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Medium.otf";
const char* kSansBlack = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf";
const char* kScript = "/usr/share/fonts/opentype/lobstertwo/LobsterTwo-BoldItalic.otf";

// Each font is opened on first use and kept to the end of the run; a missing file ends the program
// with the package name.
const Font& sansBold() {
  static Font f(kSansBold, "fonts-league-spartan");
  return f;
}
const Font& sansMedium() {
  static Font f(kSansMedium, "fonts-league-spartan");
  return f;
}
const Font& sansBlack() {
  static Font f(kSansBlack, "fonts-league-spartan");
  return f;
}
const Font& script() {
  static Font f(kScript, "fonts-lobstertwo");
  return f;
}

// Creates each parent folder of the relative path, one level at a time; the last part is the file
// name and is skipped. "shared/gameFlags/WS.png" makes shared, then shared/gameFlags. mkdir errors
// such as an existing folder are ignored.
void makeDirs(const std::string& relative) {
  std::string path = gOut;
  size_t start = 0;
  while (true) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) break;
    path = gOut + "/" + relative.substr(0, slash);
    mkdir(path.c_str(), 0755);
    start = slash + 1;
  }
}

// On success prints one row with the relative path and size; on failure the canvas has already
// printed why.
void save(const Canvas& c, const std::string& relative, bool opaque = false) {
  makeDirs(relative);
  std::string path = gOut + "/" + relative;
  if (!c.save(path, opaque)) {
    ++gFailures;
    return;
  }
  std::printf("  %-44s %4d x %-4d\n", relative.c_str(), c.width(), c.height());
}

// Four quarter arcs clockwise from the top right; new_sub_path keeps the outline from joining a
// previous point, so several can share one fill.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// A soft drop shadow of the shape that the path function traces, painted under what comes next.
void dropShadow(Canvas& c, const std::function<void(cairo_t*)>& path, double dy, double sigma, double alpha) {
  Canvas shadow(c.width(), c.height());
  cairo_translate(shadow.cr(), 0, dy);
  path(shadow.cr());
  cairo_set_source_rgba(shadow.cr(), 0, 0, 0, alpha);
  cairo_fill(shadow.cr());
  shadow.blur(sigma);
  c.paint(shadow);
}

// Takes alpha away along the current path, so that the white card below shows through the tinted layer.
void lighten(cairo_t* cr, double amount, bool stroke, double lineWidth = 0) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source_rgba(cr, 0, 0, 0, amount);
  if (stroke) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// ---- backdrop and frame ----

void background() {
  Canvas c(1024, 768);
  cairo_t* cr = c.cr();
  cairo_pattern_t* glow = cairo_pattern_create_radial(512, 330, 60, 512, 384, 720);
  cairo_pattern_add_color_stop_rgb(glow, 0, 247 / 255.0, 243 / 255.0, 234 / 255.0);
  cairo_pattern_add_color_stop_rgb(glow, 1, palette::paperDeep.r, palette::paperDeep.g, palette::paperDeep.b);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // Pinstripes, as on a home uniform: felt more than seen.
  for (int x = 12; x < 1024; x += 24) {
    cairo_rectangle(cr, x, 0, 1.5, 768);
  }
  setColour(cr, palette::navy, 0.035);
  cairo_fill(cr);
  // A fixed grain, so that the large flat areas do not band.
  cairo_surface_flush(c.surface());
  unsigned char* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface());
  // A linear congruential step with a fixed seed, so every run writes the same grain.
  uint32_t seed = 20240601u;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top eight bits modulo 7 give an offset from -3 to +3, added to the first three bytes
      // of each pixel and clamped; the fourth byte is left alone.
      int n = static_cast<int>((seed >> 24) % 7) - 3;
      for (int k = 0; k < 3; ++k) {
        int v = data[y * stride + x * 4 + k] + n;
        data[y * stride + x * 4 + k] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  // The bytes were changed outside Cairo, so it must be told before the canvas is read again.
  cairo_surface_mark_dirty(c.surface());
  save(c, "bg.png", true);
}

// The frame: a navy band with rounded inner corners and a gold pinline; the four pieces meet exactly.
const int kFrame = 12, kCorner = 16, kTopH = kFrame + kCorner;

// Draws the whole 1024x768 frame moved by the piece's offset, so the canvas holds only its window,
// and pieces cut from the same drawing meet exactly.
void framePiece(const std::string& name, int w, int h, int offX, int offY) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  cairo_translate(cr, -offX, -offY);
  // Even-odd filling of the outer rectangle and the rounded inner one leaves just the band between
  // them.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, 1024, 768);
  roundedRect(cr, kFrame, kFrame, 1024 - 2 * kFrame, 768 - 2 * kFrame, kCorner);
  setColour(cr, palette::navy);
  cairo_fill(cr);
  // The pinline runs 4.5 px outside the inner edge, inside the navy band, with its radius grown by
  // the same 4.5 to stay parallel to the corner.
  roundedRect(cr, kFrame - 4.5, kFrame - 4.5, 1024 - 2 * (kFrame - 4.5), 768 - 2 * (kFrame - 4.5), kCorner + 4.5);
  cairo_set_line_width(cr, 1.2);
  setColour(cr, palette::gold, 0.75);
  cairo_stroke(cr);
  save(c, "border/" + name);
}

// Top and bottom are 1024 x 28 and carry the corners; the sides are 12 x 712, the height between
// them.
void border() {
  framePiece("borderTop.png", 1024, kTopH, 0, 0);
  framePiece("borderBottom.png", 1024, kTopH, 0, 768 - kTopH);
  framePiece("borderLeft.png", kFrame, 768 - 2 * kTopH, 0, kTopH);
  framePiece("borderRight.png", kFrame, 768 - 2 * kTopH, 1024 - kFrame, kTopH);
}

// ---- the baseball and the wordmark ----

// A ball of radius r at (x, y): white leather, two red seams with their stitches.
void baseball(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  setColour(cr, palette::white);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 0.09);
  setColour(cr, palette::navy);
  cairo_stroke(cr);
  // Each seam is an arc of a larger circle centred 1.55r off the ball, so only its middle 1.24
  // radians cross the face; the left arc faces right and the right arc faces left.
  for (int side : {-1, 1}) {
    double cx = side * r * 1.55, rr = r * 1.02;
    double a0 = side < 0 ? -0.62 : M_PI - 0.62, a1 = a0 + 1.24;
    cairo_new_path(cr);
    cairo_arc(cr, cx, 0, rr, a0, a1);
    cairo_set_line_width(cr, r * 0.07);
    setColour(cr, palette::red);
    cairo_stroke(cr);
    // Seven stitches at i = 1..7 split the arc into eighths; each runs across the seam along the
    // seam circle's radius, 0.2r long, and all are stroked at once.
    for (int i = 1; i < 8; ++i) {
      double a = a0 + (a1 - a0) * i / 8.0;
      double px = cx + rr * std::cos(a), py = rr * std::sin(a);
      double nx = std::cos(a), ny = std::sin(a);  // across the seam
      double s = r * 0.1;
      cairo_move_to(cr, px - nx * s, py - ny * s);
      cairo_line_to(cr, px + nx * s, py + ny * s);
    }
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void logo() {
  Canvas c(320, 84);
  cairo_t* cr = c.cr();
  // The shadow's circle is centred at 42 and moved 2 down, so it sits 3 px below the ball drawn at
  // 41.
  dropShadow(
      c, [](cairo_t* s) { cairo_arc(s, 42, 42, 33, 0, 2 * M_PI); }, 2, 2, 0.3);
  baseball(cr, 42, 41, 33);
  setColour(cr, palette::navy);
  script().draw(cr, 62, "Zephlin", 86, 60);
  // The swash under the name, in stitch red.
  cairo_move_to(cr, 96, 70);
  // Two curves out along the top and back along the bottom close a tapering crescent that is
  // filled, not stroked.
  cairo_curve_to(cr, 150, 62, 240, 60, 306, 66);
  cairo_curve_to(cr, 240, 66, 160, 70, 100, 76);
  cairo_close_path(cr);
  setColour(cr, palette::red);
  cairo_fill(cr);
  save(c, "shared/zephlinLogoLarge.png");
}

// ---- white layers: discs, cards, panel ----

void disc(const std::string& name, int size, bool shadow) {
  Canvas c(size, size);
  double half = size / 2.0;
  if (!shadow) {
    cairo_arc(c.cr(), half, half, half, 0, 2 * M_PI);
    setColour(c.cr(), palette::white);
    cairo_fill(c.cr());
    save(c, "shared/" + name);
    return;
  }
  // The disc fills 97.5% of the square; a tight shadow lives in the rest, mostly below.
  double r = half * 0.975, cy = half - half * 0.006;
  double sigma = std::max(1.0, half * 0.012);
  dropShadow(
      c, [&](cairo_t* s) { cairo_arc(s, half, cy, r, 0, 2 * M_PI); }, std::max(0.6, half * 0.008), sigma, 0.5);
  cairo_arc(c.cr(), half, cy, r, 0, 2 * M_PI);
  setColour(c.cr(), palette::white);
  cairo_fill(c.cr());
  save(c, "shared/" + name);
}

struct CardShape {
  double x, y, w, h, radius;
};

// The card itself: white, rounded, lifted off the page.
void cardBase(const std::string& name, int w, int h, CardShape body) {
  Canvas c(w, h);
  auto path = [&](cairo_t* s) { roundedRect(s, body.x, body.y, body.w, body.h, body.radius); };
  // Offset 3 px down with blur 4; the body leaves room for it, since 4 + 336 = 340 in a 350-high
  // canvas.
  dropShadow(c, path, 3, 4, 0.32);
  path(c.cr());
  setColour(c.cr(), palette::white);
  cairo_fill(c.cr());
  save(c, name);
}

// The colour layer of a card: tinted with the team colour at draw time; the seams of a ball curve in from
// both sides as lighter lines with their stitches.
void cardColour(const std::string& name, int w, int h, CardShape layer) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  // The layer is white, so the team tint applied at draw time colours it and the lightened seams
  // come out paler.
  roundedRect(cr, layer.x, layer.y, layer.w, layer.h, layer.radius);
  setColour(cr, palette::white);
  cairo_fill(cr);
  cairo_save(cr);
  roundedRect(cr, layer.x, layer.y, layer.w, layer.h, layer.radius);
  cairo_clip(cr);
  // Each seam circle's centre lies outside the layer by R less 9% of its width, so its nearest
  // point falls 0.09w inside the edge; span is the half-angle at which the arc reaches the top and
  // bottom.
  double R = layer.h * 0.62;
  for (int side : {-1, 1}) {
    double cx = layer.x + layer.w / 2 + side * (layer.w / 2 + R - layer.w * 0.09);
    double cy = layer.y + layer.h / 2;
    double mid = side < 0 ? 0 : M_PI, span = std::asin(std::min(1.0, (layer.h * 0.5) / R));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, mid - span, mid + span);
    lighten(cr, 0.22, true, 3);
    // Vertical layer: 318 / 14 gives 22, so 21 stitches; each is lightened on its own, and where a
    // stitch crosses the seam the two removals compound.
    int stitches = static_cast<int>(layer.h / 14);
    for (int i = 1; i < stitches; ++i) {
      double a = mid - span + 2 * span * i / stitches;
      double px = cx + R * std::cos(a), py = cy + R * std::sin(a);
      double nx = std::cos(a), ny = std::sin(a);
      cairo_move_to(cr, px - nx * 6, py - ny * 6);
      cairo_line_to(cr, px + nx * 6, py + ny * 6);
      lighten(cr, 0.22, true, 1.8);
    }
  }
  cairo_restore(cr);
  save(c, name);
}

void cards() {
  // The layer sits 9 px inside the body on every side: 15 - 6 = 9 and 220 = 238 - 18.
  CardShape vBody{6, 4, 238, 336, 14}, vLayer{15, 13, 220, 318, 9};
  cardBase("selectATeam/cardBGVertical.png", 250, 350, vBody);
  cardColour("selectATeam/cardBGColorVertical.png", 250, 350, vLayer);
  CardShape hBody{6, 4, 378, 272, 14}, hLayer{15, 13, 360, 254, 9};
  cardBase("shared/cardBGHorizontal.png", 390, 286, hBody);
  cardColour("shared/cardBGColorHorizontal.png", 390, 286, hLayer);
}

void contentPanel() {
  // Drawn at (30, 135); its colour layer at (45, 150), 15 px in, holds the charts in white.
  CardShape body{4, 3, 956, 368, 16};
  cardBase("shared/contentBG.png", 964, 380, body);
  // 934 x 350 is the body canvas less 15 px on each side, matching the offset in the comment
  // above.
  Canvas c(934, 350);
  cairo_t* cr = c.cr();
  roundedRect(cr, 0, 0, 934, 350, 10);
  setColour(cr, palette::white);
  cairo_fill(cr);
  cairo_save(cr);
  roundedRect(cr, 0, 0, 934, 350, 10);
  cairo_clip(cr);
  // Two-pixel stripes every 18 px, lightened together by 6% in one fill.
  for (int x = 9; x < 934; x += 18) cairo_rectangle(cr, x, 0, 2, 350);
  lighten(cr, 0.06, false);
  cairo_restore(cr);
  save(c, "shared/contentBGColor.png");
}

// ---- pennants for won series ----

void pennant(const std::string& name, const std::string& label, const Colour& field, const Colour& ink, bool star) {
  const int W = 64, H = 40;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  auto shape = [&](cairo_t* s) {
    cairo_move_to(s, 2, 2);
    cairo_line_to(s, W - 2, H / 2.0);
    cairo_line_to(s, 2, H - 2);
    cairo_close_path(s);
  };
  // A white edge lets the pennant stand out on any team colour.
  shape(cr);
  // The white stroke is 3 px wide and the fill then covers its inner half, leaving a 1.5 px edge.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3);
  setColour(cr, palette::white);
  cairo_stroke_preserve(cr);
  setColour(cr, field);
  cairo_fill(cr);
  cairo_rectangle(cr, 2, 2, 6, H - 4);
  setColour(cr, palette::white, 0.9);
  cairo_fill(cr);
  setColour(cr, ink);
  // Labels longer than two letters shrink from 14 to 11.5 to fit the narrowing triangle.
  double size = label.size() > 2 ? 11.5 : 14;
  double x = 11;
  if (star) {
    cairo_save(cr);
    cairo_translate(cr, 17, 20);
    for (int i = 0; i < 10; ++i) {
      // Ten points alternate between radius 5.6 and 2.4 every 36 degrees, starting straight up,
      // giving a five-pointed star; the label then starts at 24 to clear it.
      double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? 2.4 : 5.6;
      if (i == 0)
        cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
      else
        cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    x = 24;
  }
  // The baseline sits 0.36 of the size below 20, the pennant's middle; 14 gives 25.04.
  sansBlack().draw(cr, size, label, x, 20 + size * 0.36);
  save(c, "shared/gameFlags/" + name);
}

void pennants() {
  pennant("NLDS.png", "NLDS", palette::navy, palette::white, false);
  pennant("ALDS.png", "ALDS", palette::red, palette::white, false);
  pennant("NL.png", "NL", palette::navy, palette::white, true);
  pennant("AL.png", "AL", palette::red, palette::white, true);
  pennant("WS.png", "WS", palette::gold, palette::navy, true);
}

// ---- icons: a navy tile with a white line glyph ----

void iconTile(Canvas& c) {
  cairo_t* cr = c.cr();
  roundedRect(cr, 2, 2, 60, 60, 14);
  setColour(cr, palette::navy);
  cairo_fill(cr);
  roundedRect(cr, 4.5, 4.5, 55, 55, 11.5);
  cairo_set_line_width(cr, 1);
  setColour(cr, palette::gold, 0.55);
  cairo_stroke(cr);
  // The glyph functions draw on what this leaves: white source, 3 px width, round caps and joins.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void icon(const std::string& name, const std::function<void(cairo_t*)>& glyph) {
  Canvas c(64, 64);
  iconTile(c);
  glyph(c.cr());
  save(c, "menu/" + name);
}

void icons() {
  icon("menuCardHorizontal.png", [](cairo_t* cr) {
    // The middle card is full white; the two side cards share one fill at 60%.
    roundedRect(cr, 20, 22, 24, 20, 3);
    cairo_fill(cr);
    roundedRect(cr, 11, 26, 7, 12, 2);
    roundedRect(cr, 46, 26, 7, 12, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
  });
  icon("menuCardVertical.png", [](cairo_t* cr) {
    roundedRect(cr, 24, 16, 16, 32, 3);
    cairo_fill(cr);
    roundedRect(cr, 12, 22, 9, 20, 2);
    roundedRect(cr, 43, 22, 9, 20, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
  });
  icon("menuCardSorted.png", [](cairo_t* cr) {
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) roundedRect(cr, 15 + col * 12.5, 15 + r * 12.5, 9.5, 9.5, 2);
    cairo_fill(cr);
  });
  icon("menuMap.png", [](cairo_t* cr) {
    cairo_move_to(cr, 13, 20);
    cairo_line_to(cr, 25, 15);
    cairo_line_to(cr, 39, 20);
    cairo_line_to(cr, 51, 15);
    cairo_line_to(cr, 51, 44);
    cairo_line_to(cr, 39, 49);
    cairo_line_to(cr, 25, 44);
    cairo_line_to(cr, 13, 49);
    cairo_close_path(cr);
    cairo_move_to(cr, 25, 15);
    cairo_line_to(cr, 25, 44);
    cairo_move_to(cr, 39, 20);
    cairo_line_to(cr, 39, 49);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // A pin in stitch red on the middle fold.
    cairo_arc(cr, 32, 27, 6, M_PI, 0);
    cairo_line_to(cr, 32, 40);
    cairo_close_path(cr);
    setColour(cr, palette::red);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 27, 2, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  icon("menuListView.png", [](cairo_t* cr) {
    const double len[4] = {30, 22, 34, 16};
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, 16, 19 + i * 8.7);
      cairo_line_to(cr, 16 + len[i], 19 + i * 8.7);
    }
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  });
  icon("menuRadarView.png", [](cairo_t* cr) {
    // Vertices start at 30 degrees and step by 60, so the hexagon has a point at top and bottom.
    auto hex = [&](double r) {
      for (int i = 0; i < 6; ++i) {
        double a = M_PI / 6 + i * M_PI / 3;
        if (i == 0)
          cairo_move_to(cr, 32 + r * std::cos(a), 32 + r * std::sin(a));
        else
          cairo_line_to(cr, 32 + r * std::cos(a), 32 + r * std::sin(a));
      }
      cairo_close_path(cr);
    };
    hex(19);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Each data vertex lies at that fraction of the 19 px radius along the same spokes.
    const double v[6] = {0.8, 0.5, 0.75, 0.55, 0.7, 0.45};
    for (int i = 0; i < 6; ++i) {
      double a = M_PI / 6 + i * M_PI / 3;
      if (i == 0)
        cairo_move_to(cr, 32 + 19 * v[i] * std::cos(a), 32 + 19 * v[i] * std::sin(a));
      else
        cairo_line_to(cr, 32 + 19 * v[i] * std::cos(a), 32 + 19 * v[i] * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
  });
  icon("menuBubbleChart.png", [](cairo_t* cr) {
    cairo_arc(cr, 24, 38, 10, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 42, 40, 8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    cairo_arc(cr, 36, 23, 6, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, 12, 50);
    cairo_line_to(cr, 52, 50);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  });
  icon("menuOverallView.png", [](cairo_t* cr) {
    // Sixteen ticks, starting straight up, each from radius 10 out to 11 plus its length.
    const double len[16] = {6, 10, 4, 8, 12, 5, 7, 4, 9, 6, 11, 4, 7, 5, 10, 6};
    for (int i = 0; i < 16; ++i) {
      double a = -M_PI / 2 + i * 2 * M_PI / 16;
      cairo_move_to(cr, 32 + 10 * std::cos(a), 32 + 10 * std::sin(a));
      cairo_line_to(cr, 32 + (11 + len[i]) * std::cos(a), 32 + (11 + len[i]) * std::sin(a));
    }
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 32, 6.5, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  icon("menuPlayerView.png", [](cairo_t* cr) {
    auto person = [&](double x, double y, double s, double alpha) {
      cairo_arc(cr, x, y, 5.5 * s, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y + 19 * s, 11 * s, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, alpha);
      cairo_fill(cr);
    };
    // The smaller, fainter figure is drawn first so the front one covers it.
    person(41, 24, 0.8, 0.6);
    person(27, 24, 1.0, 1.0);
  });
}

// ---- replay controls and the bar texture ----

void roundButton(const std::string& name, bool pause) {
  Canvas c(120, 120);
  cairo_t* cr = c.cr();
  dropShadow(
      c, [](cairo_t* s) { cairo_arc(s, 60, 59, 56, 0, 2 * M_PI); }, 1.5, 2, 0.35);
  // The disc is centred at (60, 59), one pixel high, leaving more room for the shadow below.
  cairo_arc(cr, 60, 59, 56, 0, 2 * M_PI);
  setColour(cr, palette::navy);
  cairo_fill(cr);
  cairo_arc(cr, 60, 59, 50, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.5);
  setColour(cr, palette::gold, 0.7);
  cairo_stroke(cr);
  setColour(cr, palette::white);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (pause) {
    roundedRect(cr, 44, 38, 11, 42, 3);
    roundedRect(cr, 65, 38, 11, 42, 3);
    cairo_fill(cr);
  } else {
    // The triangle's centroid sits on the disc's centre.
    cairo_move_to(cr, 49, 37);
    cairo_line_to(cr, 82, 59);
    cairo_line_to(cr, 49, 81);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  save(c, name);
}

void pixelLine() {
  Canvas c(4, 4);
  cairo_set_source_rgb(c.cr(), 1, 1, 1);
  cairo_paint(c.cr());
  save(c, "gameView/pixelLine.png");
}

// ---- the about page ----

void about() {
  const int W = 720, H = 560;
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  // The card ends at y 550; the overrun check below measures against it.
  auto card = [](cairo_t* s) { roundedRect(s, 6, 4, 708, 546, 16); };
  dropShadow(c, card, 3, 4, 0.3);
  card(cr);
  setColour(cr, palette::white);
  cairo_fill(cr);
  // Header band with the ball and the name.
  cairo_save(cr);
  // Clipping to the card gives the header band the card's rounded top corners.
  card(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, W, 92);
  setColour(cr, palette::navy);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 92, W, 3);
  setColour(cr, palette::red);
  cairo_fill(cr);
  cairo_restore(cr);
  baseball(cr, 56, 48, 27);
  setColour(cr, palette::white);
  script().draw(cr, 46, "Zephlin", 96, 63);
  setColour(cr, palette::gold);
  sansBold().draw(cr, 14, "BASEBALL HISTORY, PITCH BY PITCH", 690, 60, 2);

  const double left = 40, textW = 640;
  double y = 132;
  setColour(cr, palette::navy);
  std::string intro =
      "Zephlin is a touch browser for the history of major-league baseball. Pick a franchise, then one of its "
      "seasons, then one of its games, and follow that game pitch by pitch. Teams show as cards, a grid or a map; "
      "seasons as cards, a radar chart or ranked lists; games as cards, a bubble chart of the standings or a "
      "ranked list; a single game as a game circle, its players or an animated replay.";
  for (const std::string& line : sansMedium().wrap(cr, 15.5, intro, textW)) {
    sansMedium().draw(cr, 15.5, line, left, y);
    y += 21;
  }

  // Retrosheet's statement, as it must stand: prominently, word for word.
  y += 14;
  double boxTop = y;
  std::string notice =
      "The information used here was obtained free of charge from and is copyrighted by Retrosheet. "
      "Interested parties may contact Retrosheet at \"www.retrosheet.org\".";
  std::vector<std::string> noticeLines = sansBold().wrap(cr, 19, notice, textW - 40);
  // 46 px covers the heading and padding; each wrapped line adds its 26 px step.
  double boxH = 46 + noticeLines.size() * 26;
  roundedRect(cr, left, boxTop, textW, boxH, 10);
  setColour(cr, palette::paper);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, palette::red);
  cairo_stroke(cr);
  setColour(cr, palette::red);
  sansBlack().draw(cr, 13, "PLAY-BY-PLAY, GAME LOGS AND SCHEDULES", left + 20, boxTop + 28);
  setColour(cr, palette::navy);
  y = boxTop + 56;
  for (const std::string& line : noticeLines) {
    sansBold().draw(cr, 19, line, left + 20, y);
    y += 26;
  }
  y = boxTop + boxH + 30;

  setColour(cr, palette::red);
  sansBlack().draw(cr, 13, "TEAMS, SEASONS, POST-SEASON SERIES AND PARKS", left, y);
  y += 22;
  setColour(cr, palette::navy);
  std::string databank =
      "From the Baseball Databank of the Chadwick Baseball Bureau, based in part on the Lahman Baseball Database, "
      "Copyright (C) 1996-2015 by Sean Lahman. Licensed under Creative Commons Attribution-ShareAlike 3.0 "
      "Unported (http://creativecommons.org/licenses/by-sa/3.0/). Its park and home-game data are based on "
      "Retrosheet's game logs and park codes.";
  for (const std::string& line : sansMedium().wrap(cr, 14.5, databank, textW)) {
    sansMedium().draw(cr, 14.5, line, left, y);
    y += 19.5;
  }
  y += 16;
  setColour(cr, palette::slate);
  std::string small =
      "Neither source guarantees that the data is accurate. Map outlines: Digital Chart of the World (public "
      "domain); lakes: GSHHG (LGPL); both as shipped with GMT.";
  for (const std::string& line : sansMedium().wrap(cr, 12.5, small, textW)) {
    sansMedium().draw(cr, 12.5, line, left, y);
    y += 17;
  }
  // y is one 17-px step past the last baseline; taking it back and adding 8 for the descent must
  // stay 12 px inside the card. The picture is still saved when this fails.
  if (y - 17 + 8 > 550 - 12) {
    std::fprintf(stderr, "about page: the text runs to %.0f, past the card's end; shorten it\n", y - 17 + 8);
    ++gFailures;
  }
  save(c, "mainMenu/aboutStatement.png");
}
}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 for wrong usage, 1 when a picture failed, 0 when all were written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <images folder>   (the program's bin/data/images)\n", argv[0]);
    return 2;
  }
  gOut = argv[1];
  // Created if absent; an existing folder is fine, since the error is ignored.
  mkdir(gOut.c_str(), 0755);
  std::printf("Drawing the pictures into %s\n", gOut.c_str());
  background();
  border();
  logo();
  disc("whiteCircleShadowLarge.png", 500, true);
  disc("whiteCircleShadowMedium.png", 256, true);
  disc("whiteCircleShadowSmall.png", 96, true);
  disc("whiteCircleMedium.png", 256, false);
  cards();
  contentPanel();
  pennants();
  icons();
  roundButton("gameView/playButton.png", false);
  roundButton("gameView/pauseButton.png", true);
  pixelLine();
  about();
  if (gFailures) {
    std::fprintf(stderr, "%d picture(s) failed\n", gFailures);
    return 1;
  }
  std::printf("Done.\n");
  return 0;
}

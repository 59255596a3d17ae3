// The one palette of every picture: navy ink, stitch red, pennant gold, on warm ballpark paper.
#pragma once
#include <cairo.h>

struct Colour {
  double r, g, b;
};

namespace palette {
const Colour navy{30 / 255.0, 45 / 255.0, 74 / 255.0};
const Colour navyLight{58 / 255.0, 78 / 255.0, 112 / 255.0};
const Colour red{200 / 255.0, 55 / 255.0, 45 / 255.0};
const Colour gold{224 / 255.0, 165 / 255.0, 38 / 255.0};
const Colour paper{242 / 255.0, 236 / 255.0, 223 / 255.0};
const Colour paperDeep{228 / 255.0, 219 / 255.0, 200 / 255.0};
const Colour slate{94 / 255.0, 113 / 255.0, 134 / 255.0};
const Colour white{1, 1, 1};
const Colour black{0, 0, 0};
}  // namespace palette

inline void setColour(cairo_t* cr, const Colour& c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

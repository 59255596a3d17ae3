// A Cairo drawing surface for one picture, with the soft shadows the pictures share and a PNG writer that
// stores straight (not premultiplied) alpha and gives transparent pixels their neighbours' colour.
#pragma once
#include <cairo.h>

#include <string>

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return context; }
  cairo_surface_t* surface() const { return target; }
  int width() const { return w; }
  int height() const { return h; }

  // Blurs the whole surface (three box passes, close to a Gaussian of the given radius).
  void blur(double radius);
  // Paints another canvas of the same size over this one, at the given opacity.
  void paint(const Canvas& other, double opacity = 1.0);
  // Writes the PNG; an opaque picture is checked to be so. Returns false with a message on failure.
  bool save(const std::string& path, bool opaque = false) const;

 private:
  int w, h;
  cairo_surface_t* target;
  cairo_t* context;
};

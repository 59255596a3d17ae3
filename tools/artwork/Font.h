// A font file opened through FreeType for Cairo, with the text measuring and wrapping the pictures need.
#pragma once
#include <cairo.h>

#include <string>
#include <vector>

class Font {
 public:
  // Exits with a message naming the Debian package when the file is missing.
  Font(const std::string& file, const std::string& package);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void use(cairo_t* cr, double size) const;
  double width(cairo_t* cr, double size, const std::string& text) const;
  // Splits the text into lines no wider than maxWidth; "\n" forces a break.
  std::vector<std::string> wrap(cairo_t* cr, double size, const std::string& text, double maxWidth) const;
  // Draws text with its baseline at y; align 0 left, 1 centred on x, 2 right-aligned at x.
  void draw(cairo_t* cr, double size, const std::string& text, double x, double y, int align = 0) const;

 private:
  void* face;  // FT_Face
  cairo_font_face_t* cairoFace;
};

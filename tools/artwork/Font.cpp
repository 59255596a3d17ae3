/*
 * Opens a font file through one shared FreeType library and hands it to Cairo, then measures,
 * wraps and draws text with it on a caller's context. Every measuring or drawing call goes through
 * use first, so the context keeps the face, size and options of the last call.
 */
#include "Font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
FT_Library library() {
  // Created on the first call and kept for the whole run; a failure ends the program, so callers
  // never get a null library.
  static FT_Library lib = nullptr;
  if (!lib && FT_Init_FreeType(&lib) != 0) {
    std::fprintf(stderr, "FreeType could not start\n");
    std::exit(1);
  }
  return lib;
}
}  // namespace

Font::Font(const std::string& file, const std::string& package) {
  FT_Face ftFace = nullptr;
  if (FT_New_Face(library(), file.c_str(), 0, &ftFace) != 0) {
    std::fprintf(stderr, "Cannot open the font %s; install the Debian package %s\n", file.c_str(), package.c_str());
    std::exit(1);
  }
  face = ftFace;
  // The Cairo face wraps the FreeType face, hence the destructor drops the Cairo face before
  // closing the FreeType one.
  cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
}

Font::~Font() {
  cairo_font_face_destroy(cairoFace);
  FT_Done_Face(static_cast<FT_Face>(face));
}

void Font::use(cairo_t* cr, double size) const {
  cairo_set_font_face(cr, cairoFace);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Outlines without hinting: the same shapes on every machine.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double Font::width(cairo_t* cr, double size, const std::string& text) const {
  use(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance, the distance the pen moves, which is what fitting and alignment need.
  return e.x_advance;
}

std::vector<std::string> Font::wrap(cairo_t* cr, double size, const std::string& text, double maxWidth) const {
  std::vector<std::string> lines;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
      std::string candidate = line.empty() ? word : line + " " + word;
      // A lone word wider than maxWidth still gets its own line; an empty input line yields an
      // empty output line.
      if (!line.empty() && width(cr, size, candidate) > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

void Font::draw(cairo_t* cr, double size, const std::string& text, double x, double y, int align) const {
  double w = align ? width(cr, size, text) : 0;
  use(cr, size);
  cairo_move_to(cr, align == 1 ? x - w / 2 : align == 2 ? x - w : x, y);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
}

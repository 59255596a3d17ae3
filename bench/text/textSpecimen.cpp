// Renders real screen texts (team cards, the team badge, the loading and error pages, menu labels) in a set of
// faces to a PNG, and prints the widths the layouts depend on; used to choose and check the shipped faces.
// textSpecimen OUT.png [MEDIUM BOLD DISPLAY]   (font paths; the shipped faces by default)
#include <FreeImage.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "fontManager.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxFreeType2.h"

namespace {
// savePng reads exactly W by H pixels back from the lower-left corner.
const int W = 1024, H = 768;

// The colour is 0xRRGGBB, as ofSetHexColor takes it.
struct Team {
  const char* location;
  const char* name;
  int colour;
};

// Cards use teams 0 to 3, the badge uses team 1 and the map circles use teams 3 to 6.
const std::vector<Team> teams = {{"NEW YORK", "YANKEES", 0x1c2841},    {"ARIZONA", "DIAMONDBACKS", 0xa71930},
                                 {"TORONTO", "BLUE JAYS", 0x134a8e},   {"LOS ANGELES", "DODGERS", 0x005a9c},
                                 {"CHICAGO", "WHITE SOX", 0x27251f},   {"PHILADELPHIA", "ATHLETICS", 0x003831},
                                 {"WASHINGTON", "NATIONALS", 0xab0003}};

void savePng(const std::string& path) {
  std::vector<unsigned char> rgba(static_cast<size_t>(W) * H * 4);
  // Rows are packed with no padding, which matches the index arithmetic below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  FIBITMAP* bmp = FreeImage_Allocate(W, H, 24);
  for (int y = 0; y < H; ++y) {
    BYTE* line = FreeImage_GetScanLine(bmp, y);  // FreeImage rows run bottom-up like GL's
    for (int x = 0; x < W; ++x) {
      // Pixel (x 2, y 1) starts at byte (1 * 1024 + 2) * 4 = 4104. Alpha is dropped because the
      // bitmap is 24-bit.
      const unsigned char* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
      line[x * 3 + FI_RGBA_RED] = p[0];
      line[x * 3 + FI_RGBA_GREEN] = p[1];
      line[x * 3 + FI_RGBA_BLUE] = p[2];
    }
  }
  FreeImage_Save(FIF_PNG, bmp, path.c_str());
  FreeImage_Unload(bmp);
}

// The vertical team card: letter, location and the name scaled down when wider than the card less 60.
void drawCard(int x, int y, const Team& t, ofxFreeType2& display155, ofxFreeType2& medium21, ofxFreeType2& bold36) {
  // A 250 by 350 card, so a name wider than 190 px is scaled down.
  const int cw = 250, ch = 350;
  ofSetHexColor(t.colour);
  ofRect(x, y, cw, ch);
  // The push and the pop at the end keep this card's translation from moving the next card.
  ofPushMatrix();
  ofTranslate(x, y);
  ofSetColor(255, 255, 255);
  std::string letter(1, t.name[0]);
  // Centred: x is 125 minus half the width.
  display155.drawString(letter, cw / 2 - display155.getStringWidth(letter) / 2, 100);
  medium21.drawString(t.location, cw / 2 - medium21.getStringWidth(t.location) / 2, 245);
  const int nameWidth = bold36.getStringWidth(t.name);
  if (nameWidth > cw - 60) {
    // For example, a 380 px name gives k = 0.5 and is drawn 190 px wide. It is drawn at -nameWidth
    // / 2 around the translated centre, so after scaling it spans 30 to 220.
    const float k = (cw - 60.0f) / nameWidth;
    ofPushMatrix();
    ofTranslate(cw / 2, 275);
    ofScale(k, k);
    bold36.drawString(t.name, -nameWidth / 2, 0);
    ofPopMatrix();
  } else {
    bold36.drawString(t.name, cw / 2 - nameWidth / 2, 275);
  }
  ofPopMatrix();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: textSpecimen OUT.png [MEDIUM BOLD DISPLAY]\n");
    return 2;
  }
  GlWindow::open();
  // Font paths come from the arguments only when all three are given (argc > 4); with one or two
  // given, all three faces keep their defaults.
  const std::string medium = argc > 4 ? argv[2] : fontManager::MEDIUM_FACE;
  const std::string bold = argc > 4 ? argv[3] : fontManager::BOLD_FACE;
  const std::string display = argc > 4 ? argv[4] : fontManager::DISPLAY_FACE;

  glClearColor(0.86f, 0.86f, 0.86f, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  ofxFreeType2 d36, d64, d155, m12, m16, m21, b21, b24, b36, b42;
  d36.loadFont(display, 36, true, false, false);
  d64.loadFont(display, 64, true, false, false);
  d155.loadFont(display, 155, true, false, false);
  m12.loadFont(medium, 12, true, false, false);
  m16.loadFont(medium, 16, true, false, false);
  m21.loadFont(medium, 21, true, false, false);
  b21.loadFont(bold, 21, true, false, false);
  b24.loadFont(bold, 24, true, false, false);
  b36.loadFont(bold, 36, true, false, false);
  b42.loadFont(bold, 42, true, false, false);

  // Cards start at x 20, 275, 530 and 785, 5 px apart.
  for (size_t i = 0; i < 4; ++i) drawCard(20 + static_cast<int>(i) * 255, 10, teams[i], d155, m21, b36);

  // "VIEW TEAM" as the carousel's button draws it, centred with 10 px padding.
  ofSetColor(0, 0, 0);
  // vw adds 10 px of padding on each side. A 100 px label gives vw = 120, and the text starts at
  // 512 - 60 + 10 = 462.
  const int vw = m21.getStringWidth("VIEW TEAM") + 20;
  m21.drawString("VIEW TEAM", W / 2 - vw / 2 + 10, 370);

  // The team badge of the season screen.
  ofSetHexColor(teams[1].colour);
  ofCircle(90, 460, 50);
  ofSetColor(255, 255, 255);
  // Shifting by half the letter's width and height puts the letter at the middle of the circle
  // centred at (90, 460).
  const int iw = d64.getStringWidth("D"), ih = d64.getStringHeight("D");
  d64.drawString("D", 90 - iw / 2, 460 - ih / 2);
  ofSetColor(0, 0, 0);
  m21.drawString(teams[1].location, 150, 430);
  b42.drawString(teams[1].name, 150, 455);

  // Map circles.
  for (int i = 0; i < 4; ++i) {
    // Circles are centred at x 600, 690, 780 and 870, each with radius 40.
    ofSetHexColor(teams[i + 3].colour);
    ofCircle(600 + i * 90, 460, 40);
    ofSetColor(255, 255, 255);
    std::string letter(1, teams[i + 3].name[0]);
    // The letter's baseline is at 460 + 27 - 40 = 447.
    d36.drawString(letter, 600 + i * 90 - d36.getStringWidth(letter) / 2, 460 + 27 - 40);
  }

  // The loading page and the error page.
  ofSetColor(0, 0, 0);
  m21.drawTextArea("Loading...", 0, 540, W, 100, OF_TEXT_ALIGN_CENTER, true, false);
  m16.drawTextArea("(Please Make Sure Your Internet Connection is Active.)", 0, 570, W, 100, OF_TEXT_ALIGN_CENTER, true,
                   false);
  const std::string message =
      "Zephlin requires an active internet connection.\n Please check your connection and try again.";
  // The message holds a '\n', and it is centred on its whole string's width.
  m21.drawString(message, W / 2 - m21.getStringWidth(message) / 2, 610);
  b21.drawString("VIEW TEAMS   VIEW SEASONS   ABOUT   BACK", 40, 690);
  m12.drawString("1927  W 110-44  .714  R 975  HR 158  ERA 3.20  Yankee Stadium (I)", 40, 730);
  b24.drawString("PHILADELPHIA", 600, 690);

  // The PNG is written after all drawing and before the widths are printed.
  savePng(argv[1]);
  std::printf("%-34s %5s\n", "string (font)", "width");
  // Prints one width row per string and font, aligned under the header above.
  auto row = [](const char* what, ofxFreeType2& f, const std::string& s) {
    std::printf("%-34s %5d\n", what, f.getStringWidth(s));
  };
  row("VIEW TEAM (medium 21)", m21, "VIEW TEAM");
  row("Loading... (medium 21)", m21, "Loading...");
  row("error message (medium 21)", m21, message);
  row("PHILADELPHIA (medium 21)", m21, "PHILADELPHIA");
  row("DIAMONDBACKS (bold 36)", b36, "DIAMONDBACKS");
  row("YANKEES (bold 36)", b36, "YANKEES");
  row("DIAMONDBACKS (bold 42)", b42, "DIAMONDBACKS");
  row("VIEW SEASONS (bold 21)", b21, "VIEW SEASONS");
  row("W (display 155)", d155, "W");
  row("abcdefghijklmnopqrstuvwxyz (m21)", m21, "abcdefghijklmnopqrstuvwxyz");
  // Prints the tallest glyph heights that the card letter and the medium text are placed by.
  std::printf("top of Y (display 155) %d, cap height medium 21 %d\n", d155.getMaxCharHeight("Y", true),
              m21.getMaxCharHeight("H", true));
  SDL_Quit();
  return 0;
}

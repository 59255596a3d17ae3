// Renders texts as the season screen draws them, white in the shipped faces over a team colour, into a PNG:
// the end-to-end test compares the real program's screen with it to read what the panel says.
//   seasonTextReference OUT.png 0xRRGGBB FACE X Y ALIGN TEXT [FACE X Y ALIGN TEXT ...]
// FACE is m18 (Medium 18) or b64 (Bold 64); ALIGN is l (X is the left edge) or c (X is the centre).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "fontManager.h"
#include "ofBaseApp.h"
#include "ofGraphics.h"

namespace {
struct text {
  std::string face;
  int x, y;
  bool centred;
  std::string value;
};

struct referenceApp : ofBaseApp {
  int colour = 0;
  std::vector<text> texts;
  void draw() override {
    ofBackground(0, 0, 0);
    ofEnableAlphaBlending();
    ofFill();
    ofSetHexColor(colour);
    ofRect(0, 0, 1024, 768);
    ofSetColor(255, 255, 255);
    fontManager* fonts = fontManager::getInstance();
    for (const text& t : texts) {
      ofxFreeType2& font = t.face == "b64" ? fonts->futuraBold64 : fonts->futuraMedium18;
      const int x = t.centred ? t.x - font.getStringWidth(t.value) / 2 : t.x;
      font.drawString(t.value, x, t.y);
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 8 || (argc - 3) % 5 != 0) {
    std::fprintf(stderr, "usage: %s OUT.png 0xRRGGBB FACE X Y ALIGN TEXT [FACE X Y ALIGN TEXT ...]\n", argv[0]);
    return 2;
  }
  referenceApp* app = new referenceApp();
  app->colour = static_cast<int>(std::strtol(argv[2], nullptr, 16));
  for (int i = 3; i + 4 < argc; i += 5)
    app->texts.push_back(
        text{argv[i], std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), argv[i + 3][0] == 'c', argv[i + 4]});
  AppHarness& h = AppHarness::start(app);
  // The window clears after drawing during its first frames.
  h.frames(6);
  if (!h.frame().savePng(argv[1])) {
    std::fprintf(stderr, "seasonTextReference: could not write %s\n", argv[1]);
    return 1;
  }
  std::fflush(stdout);
  std::_Exit(0);
}

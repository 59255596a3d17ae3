// Measures the text renderer headless: loading and rasterising the sixteen fonts of the font manager, and
// drawing a screenful of text per frame. textBench [rounds] [frames]
#include <SDL/SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "fontManager.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxFreeType2.h"
#include "benchTiming.h"

namespace {
using benchTiming::clockMillis;
using benchTiming::percentile;

// Prints one table row under the header printed in main: the sample count, the mean and the 50th,
// 95th and 99th percentiles. An empty vector prints count 0 and all zeros, because the divisor
// becomes 1 and percentile returns 0 for no samples.
void report(const char* what, const std::vector<double>& v) {
  double mean = 0;
  for (double x : v) mean += x;
  mean /= v.empty() ? 1 : v.size();
  std::printf("%-30s %6zu %9.3f %9.3f %9.3f %9.3f\n", what, v.size(), mean, percentile(v, 0.5), percentile(v, 0.95),
              percentile(v, 0.99));
}

// One row of the font table: a face's path and the pixel size it is loaded at.
struct Face {
  const char* path;
  int size;
};

// The font manager's table: three faces, sixteen sizes.
std::vector<Face> table() {
  // The rows are 3 display, 6 medium and 7 bold sizes, 16 in all; main's per-round set of 16 fonts
  // and the per-font rows are indexed by this order.
  std::vector<Face> t;
  for (int s : {36, 64, 155}) t.push_back({fontManager::DISPLAY_FACE, s});
  for (int s : {12, 14, 16, 18, 21, 24}) t.push_back({fontManager::MEDIUM_FACE, s});
  for (int s : {16, 21, 24, 32, 36, 42, 64}) t.push_back({fontManager::BOLD_FACE, s});
  return t;
}
}  // namespace

// A non-numeric argument gives 0 from atoi, so that loop never runs and its rows print zeros.
int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  GlWindow::open();

  std::printf("%-30s %6s %9s %9s %9s %9s\n", "measured (ms)", "runs", "mean", "median", "p95", "p99");
  // The real start-up: the singleton's constructor, first and only time, with a cold FreeType.
  double w0 = clockMillis(CLOCK_MONOTONIC), p0 = clockMillis(CLOCK_PROCESS_CPUTIME_ID);
  fontManager* fonts = fontManager::getInstance();
  // Waits for the GL work the constructor queued, so the wall figure includes it.
  glFinish();
  report("fontManager first use (wall)", {clockMillis(CLOCK_MONOTONIC) - w0});
  report("fontManager first use (cpu)", {clockMillis(CLOCK_PROCESS_CPUTIME_ID) - p0});

  std::fprintf(stderr, "textBench: loading the sixteen fonts %d times...\n", rounds);
  std::vector<double> wall, cpu;
  const std::vector<Face> faces = table();
  std::vector<std::vector<double>> perFont(faces.size());
  for (int r = 0; r < rounds; ++r) {
    // A new set each round, so every load starts from nothing; the set is destroyed at the end of
    // the round.
    std::vector<ofxFreeType2> set(16);
    double t0 = clockMillis(CLOCK_MONOTONIC), c0 = clockMillis(CLOCK_PROCESS_CPUTIME_ID);
    for (size_t i = 0; i < faces.size(); ++i) {
      double f0 = clockMillis(CLOCK_MONOTONIC);
      set[i].loadFont(faces[i].path, faces[i].size, true, false, false);
      // Each font's load time goes to its own table index, so every face and size gets its own
      // row.
      perFont[i].push_back(clockMillis(CLOCK_MONOTONIC) - f0);
    }
    glFinish();
    wall.push_back(clockMillis(CLOCK_MONOTONIC) - t0);
    cpu.push_back(clockMillis(CLOCK_PROCESS_CPUTIME_ID) - c0);
  }
  report("load 16 fonts (wall)", wall);
  report("load 16 fonts (process cpu)", cpu);
  for (size_t i = 0; i < faces.size(); ++i) {
    std::string face = faces[i].path;
    // Keeps what follows the last '/'. With no '/', rfind gives npos and npos + 1 wraps to 0, so
    // the whole path is kept. For example, "fonts/Bold.ttf" at size 42 prints as "  Bold 42".
    face = face.substr(face.rfind('/') + 1);
    report(("  " + face.substr(0, face.rfind('.')) + " " + std::to_string(faces[i].size)).c_str(), perFont[i]);
  }

  // A screenful: 36 lines of 16 px body text, headings in bold and a big initial, redrawn every frame.
  const std::string body =
      "1927 NEW YORK YANKEES  W 110  L 44  .714  R 975  HR 158  ERA 3.20  Ruth 60 HR, Gehrig 175 RBI";
  std::fprintf(stderr, "textBench: drawing %d frames of text...\n", frames);
  std::vector<double> frameCpu, frameWall;
  int glyphsPerFrame = 0;
  for (int f = 0; f < frames; ++f) {
    // The frame's CPU time uses this thread's clock, not the process clock used for loading.
    double t0 = clockMillis(CLOCK_MONOTONIC), c0 = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    glClear(GL_COLOR_BUFFER_BIT);
    ofSetColor(0, 0, 0);
    int glyphs = 0;
    fonts->brothers155.drawString("Y", 20, 20);
    fonts->futuraBold42.drawString("NEW YORK YANKEES", 200, 30);
    // 17 is 1 for "Y" plus the 16 characters of "NEW YORK YANKEES".
    glyphs += 17;
    for (int line = 0; line < 36; ++line) {
      fonts->futuraMedium16.drawString(body, 20, 120 + line * 17);
      glyphs += static_cast<int>(body.size());
    }
    fonts->futuraMedium21.drawTextArea(body + " " + body, 20, 740, 980, 21, OF_TEXT_ALIGN_CENTER, true, false);
    // The text area's characters are counted as one body's length, hence the "~" in the label.
    glyphsPerFrame = glyphs + static_cast<int>(body.size());
    // Read before glFinish, so the CPU column leaves out the wait for the GPU, while the wall
    // column includes it.
    double c1 = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    glFinish();
    frameCpu.push_back(c1 - c0);
    frameWall.push_back(clockMillis(CLOCK_MONOTONIC) - t0);
  }
  char label[64];
  // snprintf cuts the label at 63 characters if it is longer.
  std::snprintf(label, sizeof label, "frame, ~%d glyphs (cpu)", glyphsPerFrame);
  report(label, frameCpu);
  report("frame incl. glFinish (wall)", frameWall);
  SDL_Quit();
  return 0;
}

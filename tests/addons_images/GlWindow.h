// A headless 1024x768 GL window for drawing textures and reading the pixels back, plus small PNG fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
  int r, g, b, a;
};

// Opens the window once per process (SDL's offscreen driver) and sets the y-down pixel projection.
void openGlWindow();
// Clears to the colour, with alpha blending on, the way the program draws.
void clearWindow(int r, int g, int b);
Rgba8 pixelAt(int x, int y);

// Writes a PNG through FreeImage from top-down rows of 1, 3 or 4 bytes per pixel.
void writePng(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& topDown);
std::string freshTempDir();

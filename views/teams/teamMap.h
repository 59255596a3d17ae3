// The map image of the team map: the whole map at screen width, or a screen-sized window of it at full size.
#pragma once

class imageManager;

class teamMap {
 public:
  void setup();
  // Takes the map image's size; the team view's images must be loaded.
  void activate();
  void update() {}
  // large: the map at 1:1 shifted by (x, y), covering the screen; otherwise the whole map at screen width.
  void draw(int x, int y, bool large);
  void drawSmall();
  void drawLarge(int x, int y);

  int width = 0;
  int height = 0;

 private:
  imageManager* images = nullptr;
};

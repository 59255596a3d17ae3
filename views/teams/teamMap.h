// The map image of the team map: the whole map at screen width, or a screen-sized window of it at full size.
#pragma once

class imageManager;

class teamMap {
 public:
  void setup();
  // Loads the map image if the team screen has not yet, and takes its size.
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

// The white content panel with a team-coloured layer behind the chart and list sub-views.
#pragma once

class imageManager;

class contentBG {
 public:
  void setup();
  // A team colour, 0xRRGGBB; set before the first draw.
  void setColor(int hexColor);
  void draw();

  int getX() const { return x; }
  int getY() const { return y; }
  int getInset() const { return inset; }
  int getColor() const { return color; }

 private:
  int x = 30;
  int y = 135;
  int inset = 15;
  imageManager* images = nullptr;
  int color = 0;
};

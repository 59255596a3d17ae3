// One name of the box score in the players view: a label that lights up while the finger is on it.
#pragma once
#include <string>

#include "ofxFreeType2.h"
#include "playerData.h"

class fontManager;

class playerButton {
 public:
  void setup(int x, int y, playerData player);
  // Strictly inside the label's box: selects and reports a hit; a miss leaves the selection as it was.
  bool checkSelected(int x, int y);
  void draw();
  void update() {}

  // The label a player gets, at most maxWidth pixels wide in Futura Medium 12 (0: no limit).
  static std::string makeLabel(const playerData& player, int maxWidth);
  // The same rule measured with other advances.
  static std::string makeLabel(const playerData& player, int maxWidth, const ofxFreeType2::advanceFunction& advance);

  // Widest label a column has room for: the next column starts 100 pixels to the right.
  static constexpr int maxLabelWidth = 94;

  bool selected = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 14;
  int textHeight = 0;
  std::string label;
  playerData player;

 private:
  fontManager* fonts = nullptr;
  int highlightMargin = 4;
};

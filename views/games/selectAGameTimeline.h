// The strip of one bar per game under every sub-view of the game screen: wins tall, the selected game wide in
// the team colour, its date and park below; touching or dragging along the bars selects a game.
#pragma once
#include <string>

#include "ofEvents.h"

class selectAGameData;
class fontManager;
struct gameOverview;

class selectAGameTimeline {
 public:
  void setup();
  void draw();
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch) {}
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  struct bar {
    float left, top, width, height;
  };
  // Centre of game i's bar among n; the one bar of a one-game season stands in the middle.
  float barCentre(int i, int n) const;
  bar barOf(const gameOverview& game, int i, int n, bool selected) const;
  // The game a touch at (tx, ty) selects among n, or -1 outside the bar area (edges excluded) or without games.
  int gameAt(float tx, float ty, int n) const;
  static std::string dateText(const gameOverview& game);
  static std::string parkText(const gameOverview& game);

  float x = 80;
  float y = 530;
  float width = 875;
  float height = 40;
  float barWidth = 2;
  float overhang = 20;

 private:
  void scrub(ofTouchEventArgs& touch);
  void drawGuide(float g, const std::string& label);

  selectAGameData* data = nullptr;
  fontManager* fonts = nullptr;
};

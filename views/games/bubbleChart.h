// One standings bubble chart: a bubble per team of the selected game's day, sized by rank, falling into an
// open box in its own physics world; a bubble can be held and dragged with a finger.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ofEvents.h"
#include "ofxBox2d.h"
#include "ofxBox2dLine.h"
#include "rank.h"
#include "teamBubble.h"

class selectAGameData;
class imageManager;
class fontManager;

class bubbleChart {
 public:
  // Builds the world, its floor and the open box anew for the rectangle.
  void setup(int x, int y, int w, int h, bool isDivision);
  void activate();
  void deactivate();
  void update();
  void draw();
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  // Radius of rank among n teams: maxRadius for the first, minRadius for the last, linear and unclamped.
  float rankRadius(int rank, int n) const;
  static std::string titleFor(bool isDivision, const std::string& league, const std::string& division,
                              const std::string& previous);
  // The start points come from the chart's own generator, so that a run can be repeated.
  void seed(uint32_t s) { randomState = s ? s : 1; }
  // Uniform in [lo, hi).
  float random(float lo, float hi);
  // Free bubbles grow to their rank sizes all at once and push each other apart; one pushed over a wall would
  // lie outside its box, or fall off the screen beyond the floor's end. Such a bubble drops in again.
  bool outsideBox(const teamBubble& b) const;

  std::vector<teamBubble>& getBubbles() { return bubbles; }
  const std::vector<rank>& getStandings() const { return standings; }
  ofxBox2d& getWorld() { return box2d; }
  ofxBox2dLine& getWalls() { return walls; }
  float getTouchX() const { return touchX; }
  float getTouchY() const { return touchY; }

  bool isDivision = false;
  std::string title;
  int x = 0, y = 0, w = 0, h = 0;
  float minRadius = 15;
  float maxRadius = 50;
  float selectedRadius = 70;

  static constexpr float kDensity = 0.3f;
  static constexpr float kFriction = 0.1f;
  static constexpr float kBounce = 0.53f;
  static constexpr float kStartRadius = 5;

 private:
  std::vector<rank> fetch();
  void dropBubbles();

  ofxBox2d box2d;
  std::vector<teamBubble> bubbles;
  ofxBox2dLine walls;
  std::vector<rank> standings;
  float touchX = 0, touchY = 0;
  selectAGameData* data = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  uint32_t randomState = 20241027;
};

// The whole game as one circle of result bars, shared by the three sub-views of the single-game screen: all
// events, one batter's or one pitcher's events, or the turning replay wheel; touch picks an event or turns it.
#pragma once
#include <string>
#include <vector>

#include "event.h"
#include "ofEvents.h"
#include "ofxKolmoAnimatedObject.h"

class imageManager;
class fontManager;
class singleGameData;
class ofxFreeType2;

class gameCircleVis : public ofxKolmoAnimatedObject {
 public:
  enum { modeAll = 0, modeBatter = 1, modePitcher = 2, modeReplay = 3 };

  static gameCircleVis* getInstance();

  void update() override {}
  void setup();
  // Once per frame while the game is loaded: the bar heights, once per load.
  void createEvents();
  // Leaving the screen: the next game builds its bars afresh.
  void deactivate();
  void setcurView(int mode, std::string id, std::string name);
  void activate();
  void setCurReplayEvent();
  void draw();

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  // The circle's geometry, in degrees clockwise from 12 o'clock.
  // Where bar i of n is drawn in modes 0 to 2, and in replay mode.
  static float normalBarAngle(int i, int n);
  static float replayBarAngle(int i, int n);
  // The angle of a touch offset (dx, dy) from the centre: 0 above, 90 right, 180 below, 270 left.
  static float touchAngle(float dx, float dy);
  // The event a touch at angle a selects in modes 0 to 2, or -1 in the legend's gap or with no events.
  static int normalSector(float a, int n);
  // Places between event i and the cursor around the circle (within six of it), else the plain difference.
  static int replayDistance(int i, int cur, int n);
  // A replay bar's length at that distance from the cursor, truncated.
  static float replayTargetHeight(int distance);
  // The rotation that points the cursor to 3 o'clock.
  static float replayRotation(int cur, int n);
  float getBarHeight(int event) const;

  // One slice of the inning ring: the inning's number, the boundary where it ends and its angular span.
  struct inningSlice {
    int inning;
    float angle;
    float span;
  };
  // The slices for events whose bars start at start and follow each other by step degrees: one per change of
  // inning, then the last inning, closing at 12 o'clock; a single slice of inning 1 with no events.
  static std::vector<inningSlice> inningSlices(const std::vector<event>& events, float start, float step);

  int getMode() const { return mode; }
  const std::string& getPlayerId() const { return playerId; }
  const std::string& getPlayerName() const { return playerName; }
  bool isTouching() const { return touching; }
  int getSelectedEvent() const { return selectedEvent; }
  bool getEventsCreated() const { return eventsCreated; }
  const std::vector<float>& getBarHeights() const { return barHeights; }
  float getOuterRadius() const { return static_cast<float>(outerRadius); }

  // Texts as drawn: the font and the lines each uses (tests measure them against their boxes).
  ofxFreeType2& teamNameFont(const std::string& name);
  // 1, or less for a nickname too wide for its column even in the smallest size.
  float teamNameScale(const std::string& name);
  ofxFreeType2& playerNameFont(const std::string& upperName);
  // The scale at which a play text fits the centre disc below top, with its lines; 0 when none does.
  static float narrativeLayout(ofxFreeType2& font, const std::string& text, float top, std::vector<std::string>& lines);

  static constexpr float replayBaseHeight = 175;
  static constexpr float replayCurrentHeight = 850;
  static constexpr int barWidth = 8;
  static constexpr int ringCount = 6;
  static constexpr int centerRadius = 100;
  static constexpr int inningRingRadius = 125;
  static constexpr int innerRadius = 140;
  static constexpr int outerRadius = 250;
  static constexpr int ringStep = 18;
  static constexpr float gap = 10;
  // Width of one score column under the centre's score: team names must fit it.
  static constexpr int scoreColumnWidth = 76;

 private:
  gameCircleVis() = default;
  static gameCircleVis* pgameCircleVis;

  void createEventHeights();
  // Before the bar heights are cleared or refilled: no tween may write into the old storage.
  void removeBarTweens();
  void setNormalEvents();
  void setReplayEvents(bool animate);
  void setSelectedEventNormal(float angle);
  void setSelectedEventReplay(float angle);
  void setEventColor(int event);
  void setDefaultColor();
  bool eventColoured(int event) const;

  void drawNormal();
  void drawReplayMode();
  void drawBGCircle();
  void drawEventsNormal();
  void drawInningsNormal();
  void drawInnings(float start, float step);
  void drawInningSlice(int inning, float angle, float span);
  void drawCenterCircle(int radius);
  void drawLegend();
  void drawGameOverviewInfo();
  void drawSelectedEventInfo();
  void drawScore(int y, int awayScore, int homeScore);
  void drawNarrative(int y);
  void drawPlayerName();
  void drawReplayEvents();
  void drawReplayInnings();

  bool eventsCreated = false;
  std::vector<float> barHeights;
  int mode = modeAll;
  std::string playerId;
  std::string playerName;
  // The centre's name as drawn, measured once per player rather than every frame.
  std::string playerLabel;
  ofxFreeType2* playerLabelFont = nullptr;
  int playerLabelHeight = 0;
  bool touching = false;
  int selectedEvent = 0;
  float lastDragAngle = 0;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  singleGameData* data = nullptr;
};

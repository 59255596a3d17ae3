// The single game's replay: the circle as a wheel at the left edge with a play/pause button on its centre, the
// current event's play text above a timeline of all events, one event every two seconds while playing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "baseView.h"
#include "eventTimeline.h"
#include "ofxPocoTimer.h"
#include "playPause.h"

class singleGameData;
class fontManager;
class gameCircleVis;
class ofxFreeType2;

class singleGameViewReplay : public baseView {
 public:
  void setup() override;
  void activate() override;
  void deactivate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  // How the play text is drawn: its height at full size and the scale it is drawn at.
  struct textLayout {
    int height = 0;
    float scale = 1;
  };
  // Up to what fits at full size above the text's bottom; longer texts at three quarters, and smaller still
  // when even that would reach the header.
  static textLayout layoutPlayText(ofxFreeType2& font, const std::string& text, int width, int bottom);

  // Tests drive the replay with a clock of their own, in milliseconds; null goes back to the timer.
  void setClockForTesting(std::function<int64_t()> millis) { clockForTesting = std::move(millis); }

  playPause& getPlayButton() { return playButton; }
  eventTimeline& getTimeline() { return timeline; }
  int64_t getLastTick() const { return lastTick; }

  static constexpr int textTopLimit = 100;

 private:
  int64_t now() const;

  playPause playButton;
  eventTimeline timeline;
  ofxPocoTimer timer;
  // Milliseconds of the timer, in 64 bits: an int overflows after 24.9 days of uptime.
  int64_t lastTick = 0;
  int period = 2000;
  int textX = 300;
  int textBottom = 335;
  int textWidth = 650;
  singleGameData* data = nullptr;
  fontManager* fonts = nullptr;
  gameCircleVis* circle = nullptr;
  std::function<int64_t()> clockForTesting;
};

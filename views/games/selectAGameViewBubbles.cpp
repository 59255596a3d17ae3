#include "selectAGameViewBubbles.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "selectAGameData.h"

void selectAGameViewBubbles::setup() {
  data = selectAGameData::getInstance();
  background.setup();
  // The screen draws a chosen sub-view once before it activates it: the charts must be drawable from the start.
  const box l = leagueBox(false), d = divisionBox();
  leagueChart.setup(l.x, l.y, l.w, l.h, false);
  divisionChart.setup(d.x, d.y, d.w, d.h, true);
  // Each chart its own sequence, so that the two heaps differ.
  divisionChart.seed(19690101);
}

selectAGameViewBubbles::box selectAGameViewBubbles::leagueBox(bool divisions) {
  return divisions ? box{50, 170, 450, 250} : box{250, 170, 500, 250};
}

selectAGameViewBubbles::box selectAGameViewBubbles::divisionBox() { return box{525, 170, 450, 250}; }

void selectAGameViewBubbles::activate() {
  const box l = leagueBox(data->divisionsAvailable);
  leagueChart.setup(l.x, l.y, l.w, l.h, false);
  if (data->divisionsAvailable) {
    const box d = divisionBox();
    divisionChart.setup(d.x, d.y, d.w, d.h, true);
  }
  leagueChart.activate();
  if (data->divisionsAvailable) divisionChart.activate();
}

void selectAGameViewBubbles::deactivate() {
  // Both, whatever the flag says now: a new season may have changed it since the charts were filled.
  leagueChart.deactivate();
  divisionChart.deactivate();
}

void selectAGameViewBubbles::update() {
  leagueChart.update();
  if (data->divisionsAvailable) divisionChart.update();
}

void selectAGameViewBubbles::draw() {
  background.setColor(data->team.primaryColor);
  background.draw();
  leagueChart.draw();
  if (data->divisionsAvailable) {
    ofSetColor(255, 255, 255);
    const int W = ofGetWidth();
    ofLine(W / 2, 170, W / 2, 420);
    divisionChart.draw();
  }
}

void selectAGameViewBubbles::touchDown(ofTouchEventArgs& touch) {
  leagueChart.touchDown(touch);
  if (data->divisionsAvailable) divisionChart.touchDown(touch);
}

void selectAGameViewBubbles::touchMoved(ofTouchEventArgs& touch) {
  leagueChart.touchMoved(touch);
  if (data->divisionsAvailable) divisionChart.touchMoved(touch);
}

void selectAGameViewBubbles::touchUp(ofTouchEventArgs& touch) {
  leagueChart.touchUp(touch);
  if (data->divisionsAvailable) divisionChart.touchUp(touch);
}

// One franchise of the team screen, drawn as an upright or a lying card, a small circle or the enlarged
// circle of the selected team; the sub-views move it with tweens and choose how it draws.
#pragma once
#include <string>

#include "ofxKolmoAnimatedObject.h"

class selectATeamData;
class imageManager;
class fontManager;
class ofxFreeType2;
struct team;

class teamCard : public ofxKolmoAnimatedObject {
 public:
  enum cardView { verticalCard = 0, horizontalCard = 1, circle = 2, circleSelected = 3 };

  // Takes its size from the upright card image, so the team view's images must be loaded first.
  teamCard();

  void setcurView(int view);
  int getcurView() const;

  // highlight marks the card under a pressed finger: the colour layer once more in white at alpha 50.
  void draw(bool highlight);
  void drawCard(bool highlight);
  void drawVerticalCard(bool highlight);
  void drawHorizontalCard(bool highlight);
  void drawCircle(bool highlight);
  void drawCircleSelected(bool highlight);

  // Position of the card's team in the team list; the carousel reads it as the card's index.
  int teamIndex = 0;
  int circleRadius = 40;
  int selectedRadius = 150;

 private:
  // The card's team, or null when the list no longer holds it.
  const team* record() const;
  // Draws the name in capitals centred on x with its baseline at y, shrunk about that point when the capitals
  // are wider than the limit.
  void drawNameToFit(ofxFreeType2& font, const std::string& name, float x, float y, int limit);

  int view = verticalCard;
  selectATeamData* teamList = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
};

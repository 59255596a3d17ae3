// The full-screen menu overlay: page 0 jumps back to a level already visited, page 1 is the about page.
#pragma once
#include <vector>

#include "mainMenuButton.h"
#include "ofEvents.h"

class zephlinController;
class imageManager;

class mainMenu {
 public:
  enum { menuPage = 0, aboutPage = 1 };

  void setup();
  void createButtons();
  // Shows the page with the buttons that fit the controller's current view.
  void setCurView(int page);
  void disableButtons();
  void update();
  void draw();

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  int getPage() const { return page; }
  // Teams, seasons, games, about and back, in draw and touch order.
  const std::vector<mainMenuButton*>& getPageButtons() const { return pageButtons; }
  mainMenuButton* getAboutBackButton() const { return aboutBackButton; }
  int getAboutX() const { return aboutX; }
  int getAboutY() const { return aboutY; }

 private:
  int page = 0;
  mainMenuButton* teamsButton = nullptr;
  mainMenuButton* seasonsButton = nullptr;
  mainMenuButton* gamesButton = nullptr;
  mainMenuButton* backButton = nullptr;
  mainMenuButton* aboutButton = nullptr;
  mainMenuButton* aboutBackButton = nullptr;
  std::vector<mainMenuButton*> pageButtons;
  int aboutX = 0;
  int aboutY = 100;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
};

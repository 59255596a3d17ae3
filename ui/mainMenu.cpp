/*
 * Builds the menu buttons once and switches between the menu page and the about page. On the menu
 * page, the jump buttons are enabled according to the controller's current view. update turns each
 * button's one-shot selection into a controller call or a page change. Draws and touches go only
 * to the current page's buttons.
 */
#include "mainMenu.h"

#include "imageManager.h"
#include "ofAppRunner.h"
#include "zephlinController.h"

void mainMenu::setup() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  aboutY = 100;
  // Centres the about image by its width, so the image must already be loaded; its slot is among
  // the permanent ones.
  aboutX = ofGetWidth() / 2 - images->images[imageManager::ABOUT_STATEMENT].width / 2;
  createButtons();
  // Must follow createButtons, since setCurView activates the buttons.
  setCurView(menuPage);
}

void mainMenu::createButtons() {
  // The buttons live for the whole run: set-up runs once.
  int y = ofGetHeight() / 2 - 100;
  teamsButton = new mainMenuButton("VIEW TEAMS", y);
  y += teamsButton->getHeight() + 5;
  seasonsButton = new mainMenuButton("VIEW SEASONS", y);
  y += seasonsButton->getHeight() + 5;
  gamesButton = new mainMenuButton("VIEW GAMES", y);
  y += gamesButton->getHeight() + 5;
  aboutButton = new mainMenuButton("ABOUT", y);
  y += aboutButton->getHeight() + 5;
  backButton = new mainMenuButton("BACK", y);

  pageButtons = {teamsButton, seasonsButton, gamesButton, aboutButton, backButton};
  // Placed 15 px under the about image, which is drawn at aboutY.
  aboutBackButton = new mainMenuButton("BACK", aboutY + images->images[imageManager::ABOUT_STATEMENT].height + 15);
}

void mainMenu::disableButtons() {
  for (mainMenuButton* b : pageButtons) b->deactivate();
  aboutBackButton->deactivate();
}

void mainMenu::setCurView(int newPage) {
  // Every button starts disabled, so only those enabled below respond to touches and draw in
  // black.
  disableButtons();
  if (newPage == menuPage) {
    // Views 0 and 1 enable teams, view 2 adds seasons, and view 3 adds games; any other value
    // enables only about and back.
    switch (controller->getCurView()) {
      case 0:
      case 1: teamsButton->activate(); break;
      case 2:
        teamsButton->activate();
        seasonsButton->activate();
        break;
      case 3:
        teamsButton->activate();
        seasonsButton->activate();
        gamesButton->activate();
        break;
      default: break;
    }
    aboutButton->activate();
    backButton->activate();
  } else if (newPage == aboutPage) {
    aboutBackButton->activate();
  }
  page = newPage;
}

void mainMenu::update() {
  if (page == menuPage) {
    // Each jump index is one below the view that enables it; for example, view 3 enables games,
    // which goes back to view 2.
    if (teamsButton->getSelected()) controller->goBackToView(0);
    if (seasonsButton->getSelected()) controller->goBackToView(1);
    if (gamesButton->getSelected()) controller->goBackToView(2);
    // getSelected clears the flag, so each selection acts once; switching to about disables the
    // menu buttons.
    if (aboutButton->getSelected()) setCurView(aboutPage);
    if (backButton->getSelected()) controller->hideMainMenu();
  } else if (page == aboutPage) {
    if (aboutBackButton->getSelected()) setCurView(menuPage);
  }
}

void mainMenu::draw() {
  const int w = ofGetWidth();
  const int h = ofGetHeight();
  if (page == menuPage) {
    ofxKolmoImageTexture& logo = images->images[imageManager::ZEPHLIN_LOGO_LARGE];
    logo.draw(static_cast<float>(w / 2 - logo.width / 2), static_cast<float>(h / 2 - logo.height - 120));
    for (mainMenuButton* b : pageButtons) b->draw();
  } else if (page == aboutPage) {
    images->images[imageManager::ABOUT_STATEMENT].draw(static_cast<float>(aboutX), static_cast<float>(aboutY));
    aboutBackButton->draw();
  }
}

void mainMenu::touchDown(ofTouchEventArgs& touch) {
  // On the menu page all five buttons receive each touch, and inactive ones ignore it themselves.
  if (page == menuPage)
    for (mainMenuButton* b : pageButtons) b->touchDown(touch);
  else if (page == aboutPage)
    aboutBackButton->touchDown(touch);
}

void mainMenu::touchMoved(ofTouchEventArgs& touch) {
  if (page == menuPage)
    for (mainMenuButton* b : pageButtons) b->touchMoved(touch);
  else if (page == aboutPage)
    aboutBackButton->touchMoved(touch);
}

void mainMenu::touchUp(ofTouchEventArgs& touch) {
  if (page == menuPage)
    for (mainMenuButton* b : pageButtons) b->touchUp(touch);
  else if (page == aboutPage)
    aboutBackButton->touchUp(touch);
}

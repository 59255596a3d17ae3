// The application object: hosts everything on screen, defers heavy start-up to the first update after
// the first frame, switches views through the controller and routes touches.
#pragma once
#include <string>
#include <vector>

#include "baseView.h"
#include "border.h"
#include "mainMenu.h"
#include "ofxKolmoImageTexture.h"
#include "ofxWebOSApp.h"
#include "showMainMenuButton.h"

class selectATeam;
class selectASeason;
class selectAGame;
class singleGame;
class zephlinController;
class imageManager;
class fontManager;
class loadingScreen;

class testApp : public ofxWebOSApp {
 public:
  void setup() override;
  void update() override;
  void draw() override;
  void exit() override;

  // Starts decoding the pictures of the start-up on a helper thread: the frame's first, then the image
  // manager's. main calls it before the window opens, so that the decoding runs beside the window's set-up.
  static void decodeAhead();

  void init();
  void deactivateViews();

  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override;
  void touchCancelled(ofTouchEventArgs& touch) override;

  bool isInitialized() const { return initialized; }
  const std::vector<baseView*>& getViews() const { return views; }
  mainMenu& getMainMenu() { return menu; }
  const showMainMenuButton& getMenuButton() const { return menuButton; }
  // Lets a test watch what reaches a view; the application never deletes views, nor this one.
  void replaceViewForTesting(int id, baseView* view) { views.at(id) = view; }

 private:
  enum class TouchKind { down, moved, up };
  void routeTouch(ofTouchEventArgs& touch, TouchKind kind);
  bool changePending();
  // What draw put on screen, for the screen report: "single 0", "games loading", "menu", ...
  std::string drawnScreen();

  ofxKolmoImageTexture background;
  border screenBorder;
  bool readyToInit = false;
  bool initialized = false;
  // Start-up marks, each printed once; the first drawn carousel also starts decoding the deeper images.
  bool teamListSeen = false;
  bool carouselDrawn = false;
  showMainMenuButton menuButton;
  mainMenu menu;
  selectATeam* teamView = nullptr;
  selectASeason* seasonView = nullptr;
  selectAGame* gameView = nullptr;
  singleGame* singleGameView = nullptr;
  std::vector<baseView*> views;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  loadingScreen* loading = nullptr;
};

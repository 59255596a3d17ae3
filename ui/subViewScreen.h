// What the season, game and single-game screens share: the team badge, "BACK", three sub-views behind a
// view menu, and the loading screen in their place until the screen's data has loaded.
#pragma once
#include <vector>

#include "baseView.h"
#include "selectButton.h"
#include "teamTitle.h"
#include "viewMenu.h"

class ofxKolmoImageTexture;
class zephlinController;
class imageManager;
class loadingScreen;

class subViewScreen : public baseView {
 public:
  void deactivate() override { deactivateViews(); }
  void touchDown(ofTouchEventArgs& touch) override { routeTouch(touchDownKind, touch); }
  void touchMoved(ofTouchEventArgs& touch) override { routeTouch(touchMovedKind, touch); }
  void touchUp(ofTouchEventArgs& touch) override { routeTouch(touchUpKind, touch); }
  void touchDoubleTap(ofTouchEventArgs&) override {}

  void deactivateViews();
  // The sub-view the controller names, or null for an id outside 0..2.
  baseView* currentSubView();
  // The sub-view to draw: the one last activated. Right after a switch on the view menu the new one has not
  // read the screen's data yet, so the frame before the next update still shows the previous one.
  baseView* shownSubView();

  bool getLoaded() const { return loaded; }
  int getShownSubView() const { return shownId; }
  selectButton& getBackButton() { return backButton; }
  viewMenu& getViewMenu() { return menu; }
  teamTitle& getTitle() { return title; }

 protected:
  enum touchKind { touchDownKind, touchMovedKind, touchUpKind };

  // The controller, the managers, the badge and "BACK"; call first in the screen's setup.
  void setupScreen();
  // Sets the sub-view up and gives it the next view-menu icon; the order of the calls is the sub-view id.
  void addSubView(baseView* view, ofxKolmoImageTexture& icon);

  // The screen's download. It starts once per arrival: a frame early when requested() can tell the view is
  // arriving, else in activate().
  virtual void startLoad() = 0;
  void startLoadEarly();
  // In activate(): starts the download unless startLoadEarly() already has for this arrival. A return that
  // keeps the screen's data passes false, which only forgets an early start.
  void startLoadOnArrival(bool arriving = true);

  // BACK steps back; until the data has loaded the loading screen shows its spinner or its error page.
  // True when the screen goes on with its own update.
  bool updateLoad(bool dataLoaded, bool loadError);
  // Switches the sub-view when the controller asks for another one, then updates the current one.
  void updateSubViews();
  // The loading screen in place of the screen until the data has loaded; true while it shows.
  bool drawLoading();

  // While loaded: the current sub-view first, then the screen's own widgets.
  void routeTouch(touchKind kind, ofTouchEventArgs& touch);
  virtual void touchWidgets(touchKind kind, ofTouchEventArgs& touch) = 0;
  // A gesture whose press the screen claims goes to its widgets alone, not to the sub-view.
  virtual bool claimsPress(const ofTouchEventArgs& touch) const { return false; }
  template <class widget>
  static void pass(widget& w, touchKind kind, ofTouchEventArgs& touch) {
    if (kind == touchDownKind)
      w.touchDown(touch);
    else if (kind == touchMovedKind)
      w.touchMoved(touch);
    else
      w.touchUp(touch);
  }

  bool loaded = false;
  bool loadStartedEarly = false;
  int shownId = -1;
  bool claimedGesture = false;
  teamTitle title;
  selectButton backButton;
  viewMenu menu;
  std::vector<baseView*> subViews;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  loadingScreen* loading = nullptr;
};

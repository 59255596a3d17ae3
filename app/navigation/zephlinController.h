// Navigation state of the whole program: current view and sub-view, the menu flag and the selection.
// Requests raise flags that exactly one reader consumes in the next update.
#pragma once
#include <string>

class zephlinController {
 public:
  static zephlinController* getInstance();

  void setViewTeams();
  void setViewSeasons(std::string teamID);
  void setViewGames(std::string teamID, int year);
  void setViewSingleGame(std::string teamID, int year, std::string gameID);
  void showView();
  void goBackToView(int view);
  void previousView();
  void reloadView();

  void setSubView(int id);
  int getSubView();

  bool getViewChanged(bool clear);
  bool getSubViewChanged(bool clear);
  bool isGoingBackwards();
  // The same without clearing it: for a view that acts on its request before its activation reads it.
  bool willGoBackwards() const { return goingBackwards; }

  void showMainMenu();
  void hideMainMenu();
  bool isShowingMainMenu();

  int getCurView();
  std::string getTeamID();
  int getYear();
  std::string getGameID();

 private:
  zephlinController() = default;
  void request(int view);

  static zephlinController* pzephlinController;

  bool mainMenuShowing = false;
  int curView = -1;
  bool viewChanged = false;
  int curSubView = -1;
  bool subViewChanged = false;
  bool goingBackwards = false;
  std::string teamID;
  std::string gameID;
  int year = 0;
};

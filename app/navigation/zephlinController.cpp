/*
 * A singleton, created on first use, holds which view and sub-view are shown and the team, year
 * and game chosen. Each setView call stores its part of the selection and then goes through
 * request, which raises both change flags and closes the menu. getViewChanged and
 * getSubViewChanged let a reader see a flag and clear it only when it is set. goBackToView also
 * raises goingBackwards, which isGoingBackwards hands out once.
 */
#include "zephlinController.h"

zephlinController* zephlinController::pzephlinController = nullptr;

zephlinController* zephlinController::getInstance() {
  if (!pzephlinController) pzephlinController = new zephlinController();
  return pzephlinController;
}

void zephlinController::request(int view) {
  curView = view;
  // Any view change resets the sub-view to 0, so a newly requested view starts on its first
  // sub-view.
  curSubView = 0;
  viewChanged = true;
  subViewChanged = true;
  mainMenuShowing = false;
}

void zephlinController::setViewTeams() { request(0); }

void zephlinController::setViewSeasons(std::string team) {
  teamID = std::move(team);
  request(1);
}

void zephlinController::setViewGames(std::string team, int y) {
  teamID = std::move(team);
  year = y;
  request(2);
}

void zephlinController::setViewSingleGame(std::string team, int y, std::string game) {
  teamID = std::move(team);
  year = y;
  gameID = std::move(game);
  request(3);
}

void zephlinController::showView() { request(curView); }

void zephlinController::goBackToView(int view) {
  goingBackwards = true;
  switch (view) {
    case 0: setViewTeams(); break;
    // Going back reuses the stored selection: from the games view back to seasons, the season view
    // is asked for the same teamID.
    case 1: setViewSeasons(teamID); break;
    case 2: setViewGames(teamID, year); break;
    default: break;
  }
}

void zephlinController::previousView() {
  // From the team view (0) or the unset view (-1) there is nothing to go back to, so nothing
  // happens.
  if (curView >= 1 && curView <= 3) goBackToView(curView - 1);
}

void zephlinController::reloadView() {
  switch (curView) {
    case 0: setViewTeams(); break;
    case 1: setViewSeasons(teamID); break;
    case 2: setViewGames(teamID, year); break;
    case 3: setViewSingleGame(teamID, year, gameID); break;
    default: break;
  }
}

void zephlinController::setSubView(int id) {
  curSubView = id;
  subViewChanged = true;
}

int zephlinController::getSubView() { return curSubView; }

bool zephlinController::getViewChanged(bool clear) {
  bool pending = viewChanged;
  // With clear false a caller only looks without consuming the request, as testApp's draw does
  // while a change is pending.
  if (pending && clear) viewChanged = false;
  return pending;
}

bool zephlinController::getSubViewChanged(bool clear) {
  bool pending = subViewChanged;
  if (pending && clear) subViewChanged = false;
  return pending;
}

bool zephlinController::isGoingBackwards() {
  bool back = goingBackwards;
  goingBackwards = false;
  return back;
}

void zephlinController::showMainMenu() { mainMenuShowing = true; }
void zephlinController::hideMainMenu() { mainMenuShowing = false; }
bool zephlinController::isShowingMainMenu() { return mainMenuShowing; }

int zephlinController::getCurView() { return curView; }
std::string zephlinController::getTeamID() { return teamID; }
int zephlinController::getYear() { return year; }
std::string zephlinController::getGameID() { return gameID; }

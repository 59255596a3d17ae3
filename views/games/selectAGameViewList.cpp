/*
 * Shows the standings from two ranksLists: activate titles and places them for the current season,
 * moving the league list left to share the panel when a division list stands beside it.
 */
#include "selectAGameViewList.h"

#include "fontManager.h"
#include "ofGraphics.h"
#include "selectAGameData.h"

void selectAGameViewList::setup() {
  data = selectAGameData::getInstance();
  fonts = fontManager::getInstance();
  panel.setup();
  // The screen draws a chosen sub-view once before it activates it: the lists must be drawable from the start.
  leagueList.setup("", 275, 275, 3, false);
  divisionList.setup("", 690, 245, 1, true);
}

std::string selectAGameViewList::leagueTitle(const std::string& league) {
  // Every code other than "NL" is titled as the American League.
  return league == "NL" ? "NATIONAL LEAGUE" : "AMERICAN LEAGUE ";
}

std::string selectAGameViewList::divisionTitle(const std::string& division) {
  if (division == "E") return "EASTERN DIVISION";
  if (division == "C") return "CENTRAL DIVISION";
  if (division == "W") return "WESTERN DIVISION";
  // An unknown division code gives an empty title.
  return "";
}

void selectAGameViewList::activate() {
  const std::string league = leagueTitle(data->league);
  if (data->divisionsAvailable) {
    leagueList.setup(league, 165, 245, 3, false);
    divisionList.setup(divisionTitle(data->division), 690, 245, 1, true);
  } else {
    leagueList.setup(league, 275, 275, 3, false);
  }
}

void selectAGameViewList::update() {
  leagueList.update();
  if (data->divisionsAvailable) divisionList.update();
}

void selectAGameViewList::draw() {
  panel.setColor(data->team.primaryColor);
  panel.draw();
  ofSetColor(255, 255, 255);
  // The heading follows the league list, at its left edge in both layouts.
  if (data->divisionsAvailable)
    fonts->futuraBold36.drawString("STANDINGS", 165, 200);
  else
    fonts->futuraBold36.drawString("STANDINGS", 275, 230);
  leagueList.draw();
  if (data->divisionsAvailable) divisionList.draw();
}

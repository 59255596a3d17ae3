// The standings sub-view of the game screen: the league of the selected game's day in three columns and,
// when the season has divisions, the team's division beside it.
#pragma once
#include "baseView.h"
#include "contentBG.h"
#include "ranksList.h"

class selectAGameData;
class fontManager;

class selectAGameViewList : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;

  ranksList& getLeagueList() { return leagueList; }
  ranksList& getDivisionList() { return divisionList; }

  static std::string leagueTitle(const std::string& league);
  static std::string divisionTitle(const std::string& division);

 private:
  contentBG panel;
  ranksList leagueList;
  ranksList divisionList;
  selectAGameData* data = nullptr;
  fontManager* fonts = nullptr;
};

// The one set of team cards that the carousel, the grid and the map all move: one card per team of the list.
#pragma once
#include <vector>

#include "teamCard.h"

class selectATeamData;

class teamCards {
 public:
  static teamCards* getInstance();

  // Rebuilds the cards from the current team list, in list order; card i shows team i.
  void createCards();
  void setup() {}
  void activate();
  void update() {}
  void deactivate() {}

  // By value; a carousel holds pointers into it, so it is only refilled in place.
  std::vector<teamCard> cards;

 private:
  teamCards();
  static teamCards* pteamCards;

  selectATeamData* teamList = nullptr;
};

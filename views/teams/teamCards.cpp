#include "teamCards.h"

#include "selectATeamData.h"

teamCards* teamCards::pteamCards = nullptr;

teamCards* teamCards::getInstance() {
  if (!pteamCards) pteamCards = new teamCards();
  return pteamCards;
}

teamCards::teamCards() : teamList(selectATeamData::getInstance()) {}

void teamCards::createCards() {
  // clear keeps the storage: cards at the same places keep their addresses.
  cards.clear();
  const int n = static_cast<int>(teamList->teams.size());
  cards.reserve(n);
  for (int i = 0; i < n; ++i) {
    teamCard card;
    card.teamIndex = i;
    cards.push_back(card);
  }
}

void teamCards::activate() { createCards(); }

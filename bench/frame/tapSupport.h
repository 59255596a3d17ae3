// What the tap benchmarks share: the program's first screen with its team list, where the club to open is looked
// up.
#pragma once

#include <string>
#include <vector>

#include "AppHarness.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "testApp.h"

namespace tapSupport {

inline selectATeam* teamScreen(AppHarness& h) {
  return static_cast<selectATeam*>(static_cast<testApp*>(h.app())->getViews()[0]);
}

// Whether the team screen has its list and its cards.
inline bool teamListShown(AppHarness& h) {
  selectATeam* teams = teamScreen(h);
  return teams->getLoaded() && teams->getCardsView()->isInitialised();
}

// Runs the program's first frames (the views exist once the deferred start-up has run), then frames until the
// team list is shown; false when it is not within 600 frames.
inline bool waitForTeamList(AppHarness& h) {
  h.frames(3);
  return h.framesUntil([&] { return teamListShown(h); }, 600);
}

// The club's index in the loaded team list, or -1.
inline int clubIndex(const std::string& club) {
  const std::vector<team>& list = selectATeamData::getInstance()->teams;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].teamID == club) return static_cast<int>(i);
  return -1;
}

}  // namespace tapSupport

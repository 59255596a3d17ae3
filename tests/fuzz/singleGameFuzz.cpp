// Arbitrary bytes as a single game's document, through the reader, both parse steps, the box
// score lists and the replay cursor.
#include <cstdint>

#include "fuzzDataRoot.h"
#include "singleGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWrite("xml/doc.xml", data, size);
  singleGameData* loader = singleGameData::getInstance();
  if (!loader->gameXML.loadFile("xml/doc.xml")) return 0;
  loader->getGameData();
  loader->getEvents();
  for (int home = 0; home < 2; ++home) {
    for (int pitching = 0; pitching < 2; ++pitching) loader->getPlayers(home, pitching);
  }
  if (loader->gameXML.getPushLevel() != 0) __builtin_trap();
  int total = loader->getTotalReplayEvents();
  loader->setCurReplayEvent(total - 1);
  loader->increaseCurReplayEvent();
  loader->decreaseCurReplayEvent();
  loader->decreaseCurReplayEvent();
  int cursor = loader->getCurReplayEvent();
  if (cursor < 0 || (total > 0 && cursor >= total) || (total == 0 && cursor != 0)) __builtin_trap();
  loader->currentEvent();
  loader->curReplayEventChanged();
  return 0;
}

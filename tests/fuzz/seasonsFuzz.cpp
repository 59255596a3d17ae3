// Arbitrary bytes as a team's seasons document, through the reader, the parse step and the cursor.
#include <cstdint>

#include "fuzzDataRoot.h"
#include "selectASeasonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWrite("xml/doc.xml", data, size);
  selectASeasonData* loader = selectASeasonData::getInstance();
  if (!loader->seasonsXML.loadFile("xml/doc.xml")) return 0;
  loader->createSeasons();
  if (loader->seasonsXML.getPushLevel() != 0) __builtin_trap();
  int n = loader->getNumSeasons();
  loader->setCurSeason(n - 1);
  loader->setCurSeason(n);
  const season& s = loader->currentSeason();
  if (s.teamStats[26] != s.teamStats[19] && s.teamStats[19] == s.teamStats[19]) __builtin_trap();
  loader->getCurSeasonChanged();
  return 0;
}

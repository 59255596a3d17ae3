// Arbitrary bytes as a season's games document and, after the first NUL byte, as the standings file
// of the year it names; then the standings lookups of several selected games.
#include <cstdint>
#include <cstring>

#include "fuzzDataRoot.h"
#include "ofUtils.h"
#include "selectAGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t gamesSize = split ? static_cast<size_t>(split - data) : size;
  fuzzWrite("xml/doc.xml", data, gamesSize);
  selectAGameData* loader = selectAGameData::getInstance();
  if (!loader->gamesXML.loadFile("xml/doc.xml")) return 0;
  loader->createGames();
  if (loader->gamesXML.getPushLevel() != 0) __builtin_trap();
  if (loader->regularSeasonGames > loader->getNumGames()) __builtin_trap();

  const uint8_t* standings = split ? split + 1 : data;
  size_t standingsSize = split ? size - gamesSize - 1 : size;
  fuzzWrite("xml/standings/" + ofToString(loader->year) + ".xml", standings, standingsSize);
  if (!loader->loadStandings()) return 0;
  loader->checkForDivisions();
  int n = loader->getNumGames();
  for (int game : {0, 1, n - 1, n, -1}) {
    loader->setCurGame(game);
    loader->getDivisionStandings();
    loader->getLeagueStandings();
    loader->getStandings("AL", "E");
    loader->currentGame();
    if (loader->standingsXML.getPushLevel() != 0) __builtin_trap();
  }
  return 0;
}

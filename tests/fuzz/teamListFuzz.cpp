// Arbitrary bytes as the team list, through the reader and the parse step.
#include <cstdint>

#include "fuzzDataRoot.h"
#include "selectATeamData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWrite("xml/teams.xml", data, size);
  selectATeamData* loader = selectATeamData::getInstance();
  if (loader->loadXML()) loader->createTeams();
  for (const team& t : loader->teams) {
    if (t.letter.size() > 1 || (t.name.empty() != t.letter.empty())) __builtin_trap();
  }
  return 0;
}

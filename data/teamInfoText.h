// The team of a seasons or schedule document: its info element read into the badge's record.
#pragma once
#include <string>

#include "loaderText.h"
#include "ofxKolmoToUpper.h"
#include "ofxXmlSettings.h"
#include "teamData.h"

// Reads location, name and both colours of the info element at the reader's current level; names are stored
// in capitals and the initial is the name's first byte. The team id and colour names are the caller's.
static inline void readTeamInfo(ofxXmlSettings& xml, teamData& team) {
  std::string location = xml.getAttribute("info", "location", std::string("Location not found"), 0);
  std::string name = xml.getAttribute("info", "name", std::string("Name not found"), 0);
  std::string primary = xml.getAttribute("info", "primaryColorHex", std::string("primaryColorHex not found"), 0);
  std::string secondary = xml.getAttribute("info", "secondaryColorHex", std::string("secondaryColorHex not found"), 0);
  team.primaryColor = parseColorText(primary);
  team.secondaryColor = parseColorText(secondary);
  team.location = ofxKolmoToUpper(location);
  team.name = ofxKolmoToUpper(name);
  team.initial = team.name.substr(0, 1);
}

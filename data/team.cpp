/*
 * Capitalises location and name, takes the initial, and puts the team at map position (0, 0).
 */
#include "team.h"

#include "ofxKolmoToUpper.h"

void team::setup() {
  location = ofxKolmoToUpper(location);
  name = ofxKolmoToUpper(name);
  letter = name.substr(0, 1);
  mapX = 0;
  mapY = 0;
}

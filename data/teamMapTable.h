// Where each club code stands on the team map image (map.png, 1969x1477 pixels), in the order the codes are
// tried; the loaders place the teams by it and the map's artwork generator fits its projection to it.
#pragma once

class teamMapTable {
 public:
  struct position {
    const char* code;
    int x;
    int y;
  };
  static constexpr position positions[] = {
      {"CAL", 170, 790},   {"ANA", 240, 790},  {"LAA", 310, 790},   {"KC1", 1015, 625},  {"KCA", 1085, 625},
      {"OAK", 200, 535},   {"PHA", 1645, 455}, {"PHI", 1720, 495},  {"TOR", 1485, 370},  {"MLN", 1245, 385},
      {"MIL", 1310, 385},  {"SLA", 1160, 655}, {"SLN", 1235, 655},  {"HOC", 1000, 1020}, {"HOU", 1080, 1020},
      {"ARI", 525, 835},   {"LAN", 245, 720},  {"MON", 1595, 245},  {"SFN", 135, 500},   {"CLE", 1480, 480},
      {"SE1", 210, 140},   {"SEA", 280, 140},  {"FLO", 1655, 1090}, {"WAS", 1685, 595},  {"WS1", 1535, 595},
      {"WS2", 1610, 595},  {"BAL", 1660, 525}, {"SDN", 375, 810},   {"PIT", 1560, 495},  {"TEX", 975, 915},
      {"TBA", 1535, 1020}, {"BOS", 1785, 385}, {"BSN", 1760, 310},  {"CIN", 1425, 595},  {"COL", 745, 575},
      {"DET", 1435, 425},  {"MIN", 1135, 375}, {"CHA", 1345, 480},  {"CHN", 1275, 475},  {"ATL", 1445, 735},
      {"NYA", 1720, 405},  {"NYN", 1770, 450}, {"NY1", 1840, 450},  {"BRO", 1910, 450},
  };
};

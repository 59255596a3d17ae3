// The text panel of a game card: both scores, both teams (away left, home right) and the badge of a
// post-season series that the game won.
#pragma once
#include <string>

class fontManager;
class imageManager;
class selectAGameData;

class gameInfo {
 public:
  void setup(int x, int y, bool enabled);
  // The texts of game i of the schedule; a game the schedule does not hold gives empty texts.
  void setParams(int gameIndex);
  // In the caller's coordinates, the panel's box being (0, 0, width, height) with the given inset.
  void draw(int gameIndex, int width, int height, int inset);

  // The image slot of the series badge, or -1 for none.
  static int badgeSlot(const std::string& playoffSeriesWin, const std::string& league);
  // Scale that brings the wider of two names to the limit; 1 when both fit.
  static float nameScale(int awayWidth, int homeWidth, float limit);

  int x = 0;
  int y = 0;
  std::string homeLocation;
  std::string homeName;
  std::string homeScore;
  std::string awayLocation;
  std::string awayName;
  std::string awayScore;
  bool enabled = true;

 private:
  fontManager* fonts = nullptr;
  imageManager* images = nullptr;
  selectAGameData* data = nullptr;
};

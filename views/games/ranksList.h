// One standings list of the game screen: a title between two rules over lines of rank and name in columns,
// the user's team in bold, fetched anew for the selected game's day on every update.
#pragma once
#include <string>
#include <vector>

#include "rank.h"

class selectAGameData;
class fontManager;
class ofxFreeType2;

class ranksList {
 public:
  void setup(std::string title, int x, int y, int columns, bool divisionList);
  void update();
  void draw();

  // Rows per column for count entries: count / columns rounded up (0 without columns).
  static int perColumn(int count, int columns);
  // Column and row of entry k.
  static void cellOf(int k, int count, int columns, int& column, int& row);
  // The scale that fits a text of width w into the column (1 when it fits).
  float fitScale(int w) const;

  std::vector<rank> ranks;
  int x = 0;
  int y = 0;
  int columnWidth = 165;
  int width = 0;
  int gap = 5;
  int columns = 0;
  std::string title;
  bool divisionList = false;

  // Room a line leaves before the next column.
  static constexpr int kColumnGutter = 10;

 private:
  selectAGameData* data = nullptr;
  fontManager* fonts = nullptr;
};

// A polar chart of equal sectors, one per statistic, each filled in the team colour out to a radius given by
// its value (0 reaches the inner radius, 1 just inside the rim) and labelled around the rim. Values glide to
// new ones over 10 frames. A negative value is a statistic the data does not have: its sector is left out.
#pragma once
#include <map>
#include <set>
#include <string>

class imageManager;
class fontManager;
class selectASeasonData;

class radarChart {
 public:
  void setup(std::string title, int x, int y);
  // Removes the tweens on the values before emptying them.
  void clear();
  void addStat(std::string label);
  void setStat(std::string label, float value);
  void drawSlice(std::string label, float startAngle, float endAngle);
  void drawSliceBorders(float angleA, float angleB);
  void draw();

  // Radius of a value: innerRadius at 0, radius - 3 at 1, not clamped.
  float radiusFor(float value) const;
  // Screen angles (counter-clockwise from 3 o'clock) that sector k of n covers, and the ray of its label.
  static float sectorStart(int k, int n);
  static float sectorEnd(int k, int n);
  static float labelRay(int k, int n);
  bool isAbsent(const std::string& label) const { return absent.count(label) > 0; }

  std::map<std::string, float> values;
  int x = 0;
  int y = 0;
  int titleOffsetX = 110;
  int titleOffsetY = 265;
  int cx = 0;
  int cy = 0;
  int radius = 100;
  int innerRadius = 30;
  std::string title;

 private:
  std::set<std::string> absent;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  selectASeasonData* data = nullptr;
};

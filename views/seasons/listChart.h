// A titled list of labelled bars in one or two columns: each bar's length is a fraction that glides to its
// new value over 10 frames, the row's figure follows the bar. Rows appear in the byte order of their labels.
// A negative fraction or figure is a statistic the data does not have: its bar and figure are left out.
#pragma once
#include <map>
#include <set>
#include <string>

#include "baseView.h"

class fontManager;

class listChart : public baseView {
 public:
  void setup(std::string title, int x, int y, int split);
  void update() override {}
  void draw() override;

  // Removes the tweens on the bars before emptying the rows.
  void clear();
  void addStat(std::string label);
  void setStat(std::string label, float value);
  void setPct(std::string label, float fraction);
  // Returns the row pitch.
  int drawBar(int x, int y, std::string label, float pct, float stat, int decimals);

  // Where row i of n rows starts.
  struct rowPosition {
    int x = 0, y = 0;
  };
  rowPosition rowAt(int i) const;
  // The rule under the title: one column's width, or two when the rows overflow the first column.
  int ruleWidth() const;
  // 3 for the three rates, 0 for the counts.
  static int decimalsFor(const std::string& label);
  // The figure after a bar: "-" for an absent statistic.
  static std::string figureText(float stat, int decimals);
  bool isAbsent(const std::string& label) const { return absent.count(label) > 0; }

  static constexpr int kRowPitch = 50;

  std::map<std::string, float> stats;
  std::map<std::string, float> pcts;
  int x = 0;
  int y = 0;
  unsigned int split = 0;
  int barHeight = 16;
  int colWidth = 200;
  int width = 200;
  float barMax = 146.0f;
  std::string title;

 private:
  // Labels whose fraction the data does not have.
  std::set<std::string> absent;
  fontManager* fonts = nullptr;
};

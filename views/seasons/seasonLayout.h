// The arithmetic of the season screen kept apart from drawing: the timeline's bars, ticks and scrub
// mapping, the winning percentage and its text, and the rule that shrinks a text to fit its room.
#pragma once
#include <string>
#include <vector>

class seasonLayout {
 public:
  struct rect {
    float x = 0, y = 0, w = 0, h = 0;
  };
  struct tick {
    int index = 0;
    float x = 0;
  };

  // wins / (wins + losses); false, leaving fraction at 0, when the season has no decided games or a
  // figure is absent (negative), so that no NaN reaches the screen.
  static bool winningFraction(float wins, float losses, float& fraction);
  // "0.599", or "-" when the fraction is unknown.
  static std::string percentageText(float wins, float losses);
  // "114", or "-" for an absent (negative) figure.
  static std::string countText(float value);

  // Centre of season i of n on a band from x of the given width; a lone season stands in the middle.
  static float seasonX(int i, int n, float x, float width);
  // The bar of a season: .250 gives none, .500 half the band, .750 all of it, beyond that unclamped. A season
  // whose percentage is unknown has no bar (false).
  static bool bar(float wins, float losses, int i, int n, float x, float y, float width, float height, float barWidth,
                  rect& out);
  // The seasons that carry a year tick: multiples of 10, the first when its year ends in 0 to 5, the last.
  static std::vector<tick> ticks(const std::vector<int>& years, float x, float width);
  // Which tick labels to draw, given each label's centre and width in tick order: the last one always, and
  // each earlier one only where it ends at least gap pixels before the next label drawn (the decade next to
  // the last season of a long history would otherwise run into it).
  static std::vector<bool> labelsShown(const std::vector<float>& centres, const std::vector<int>& widths, int gap);
  // The season under a touch at tx inside the band: the band split evenly into n; -1 without seasons.
  static int seasonAt(float tx, float x, float width, int n);

  // Scale that brings a text of the given width down to limit; 1 when it fits.
  static float fitScale(int textWidth, int limit);
};

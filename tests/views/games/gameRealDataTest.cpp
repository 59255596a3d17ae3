// The bubble charts over every league and division size of the real standings files (the last day of every
// season), with many seeds: the bubbles come to rest in their box within a bounded number of frames, and a held
// bubble stays on the finger within its box. Then every real team name and location against the room the cards,
// the standings columns and the bubbles give it, measured with the shipped faces.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "AppHarness.h"
#include "bubbleChart.h"
#include "fontManager.h"
#include "imageManager.h"
#include "ofUtils.h"
#include "ofxKolmoToUpper.h"
#include "ranksList.h"
#include "selectAGameData.h"
#include "selectAGameViewBubbles.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// One chart the data asks for: a league (with or without divisions) or a division, of some size.
struct chartCase {
  bool divisions = false;
  bool isDivision = false;
  int teams = 0;
  int year = 0, date = 0;
  std::string league, division;
  std::string label() const {
    return std::string(isDivision  ? "division"
                       : divisions ? "league beside divisions"
                                   : "league alone") +
           " of " + std::to_string(teams) + " (" + std::to_string(year) + " " + league +
           (isDivision ? " " + division : "") + ")";
  }
};

struct realData {
  std::vector<chartCase> cases;
  std::set<std::string> names, locations;
  bool found = false;
};

std::string standingsDir() { return projectRoot() + "/bin/data/xml/standings/"; }

realData& scan() {
  static realData d;
  static bool done = false;
  if (done) return d;
  done = true;
  std::map<std::string, chartCase> byKind;
  for (int year = 1871; year <= 2024; ++year) {
    TiXmlDocument doc;
    if (!doc.LoadFile(standingsDir() + std::to_string(year) + ".xml")) continue;
    d.found = true;
    TiXmlElement* standings = doc.RootElement() ? doc.RootElement()->FirstChildElement("standings") : nullptr;
    if (!standings) continue;
    int divisions = 0;
    standings->QueryIntAttribute("divisionsAvailable", &divisions);
    TiXmlElement* last = nullptr;
    for (TiXmlElement* day = standings->FirstChildElement("day"); day; day = day->NextSiblingElement("day")) {
      last = day;
      for (TiXmlElement* lg = day->FirstChildElement(); lg; lg = lg->NextSiblingElement())
        for (TiXmlElement* list = lg->FirstChildElement(); list; list = list->NextSiblingElement())
          for (TiXmlElement* t = list->FirstChildElement("team"); t; t = t->NextSiblingElement("team")) {
            if (t->Attribute("name")) d.names.insert(t->Attribute("name"));
            if (t->Attribute("location")) d.locations.insert(t->Attribute("location"));
          }
    }
    if (!last) continue;
    int date = 0;
    last->QueryIntAttribute("date", &date);
    for (TiXmlElement* lg = last->FirstChildElement(); lg; lg = lg->NextSiblingElement()) {
      for (TiXmlElement* list = lg->FirstChildElement(); list; list = list->NextSiblingElement()) {
        chartCase c;
        c.divisions = divisions == 1;
        c.year = year;
        c.date = date;
        c.league = lg->Value();
        c.isDivision = std::string(list->Value()) != "league";
        if (c.isDivision && !c.divisions) continue;
        c.division = c.isDivision ? list->Value() : "";
        for (TiXmlElement* t = list->FirstChildElement("team"); t; t = t->NextSiblingElement("team")) ++c.teams;
        const std::string key =
            std::to_string(c.divisions) + std::to_string(c.isDivision) + "/" + std::to_string(c.teams);
        if (!byKind.count(key)) byKind[key] = c;
      }
    }
  }
  for (auto& [key, c] : byKind) d.cases.push_back(c);
  return d;
}

struct RealData : ::testing::Test {
  static AppHarness* h;
  static void SetUpTestSuite() {
    if (h) return;
    h = &AppHarness::start();
    h->frames(2);
  }
  void SetUp() override {
    if (!scan().found) GTEST_SKIP() << "no standings files in " << standingsDir() << ": run bin/almanac standings";
  }

  // Points the games loader at one day of one season, as a loaded schedule would.
  void useDay(const chartCase& c) {
    selectAGameData* data = selectAGameData::getInstance();
    ASSERT_TRUE(data->standingsXML.loadFile(standingsDir() + std::to_string(c.year) + ".xml"));
    gameOverview g;
    g.date = c.date;
    g.playoffgame = false;
    data->games = {g};
    data->regularSeasonGames = 1;
    data->setCurGame(0);
    data->league = c.league;
    data->division = c.isDivision ? c.division : "E";
    data->divisionsAvailable = c.divisions;
  }

  static selectAGameViewBubbles::box boxOf(const chartCase& c) {
    if (c.isDivision) return selectAGameViewBubbles::divisionBox();
    return selectAGameViewBubbles::leagueBox(c.divisions);
  }

  static float fastest(bubbleChart& chart) {
    float v = 0;
    for (teamBubble& b : chart.getBubbles()) v = std::max(v, b.getBody()->GetLinearVelocity().Length() * 30);
    return v;
  }
};
AppHarness* RealData::h = nullptr;

// Pixels per second below which a heap counts as at rest, and for how many frames in a row.
constexpr float kRestSpeed = 6;
constexpr int kRestFrames = 30;
constexpr int kMaxFrames = 1800;
constexpr int kSeeds = 25;
}  // namespace

TEST_F(RealData, EverySizeOfLeagueAndDivisionComesToRestInsideItsBox) {
  const std::vector<chartCase>& cases = scan().cases;
  std::set<int> sizes;
  for (const chartCase& c : cases) sizes.insert(c.teams);
  ASSERT_GE(cases.size(), 8u);
  EXPECT_EQ(*sizes.begin(), 4) << "the smallest division of the data";
  EXPECT_EQ(*sizes.rbegin(), 16) << "the largest league of the data";
  int worstFrames = 0;
  std::string worstCase;
  for (const chartCase& c : cases) {
    useDay(c);
    const selectAGameViewBubbles::box box = boxOf(c);
    int caseWorst = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(c.label() + ", seed " + std::to_string(seed));
      bubbleChart chart;
      chart.setup(box.x, box.y, box.w, box.h, c.isDivision);
      chart.seed(seed);
      chart.activate();
      ASSERT_EQ(static_cast<int>(chart.getBubbles().size()), c.teams);
      int still = 0, frame = 0;
      for (; frame < kMaxFrames && still < kRestFrames; ++frame) {
        chart.update();
        still = fastest(chart) < kRestSpeed ? still + 1 : 0;
      }
      EXPECT_EQ(still, kRestFrames) << "still moving at " << fastest(chart) << " px/s after " << kMaxFrames;
      caseWorst = std::max(caseWorst, frame);
      for (teamBubble& b : chart.getBubbles()) {
        EXPECT_GE(b.getX(), box.x) << b.name;
        EXPECT_LE(b.getX(), box.x + box.w) << b.name;
        EXPECT_LE(b.getY(), box.y + box.h) << b.name;
        EXPECT_GE(b.getY(), 0) << b.name << " on the screen";
      }
      chart.deactivate();
    }
    std::printf("%-45s at rest after at most %3d frames over %d seeds\n", c.label().c_str(), caseWorst, kSeeds);
    if (caseWorst > worstFrames) {
      worstFrames = caseWorst;
      worstCase = c.label();
    }
  }
  std::printf("slowest: %s, %d frames (%.1f s at 60 frames per second)\n", worstCase.c_str(), worstFrames,
              worstFrames / 60.0);
}

TEST_F(RealData, AHeldBubbleStaysOnTheFingerWithinItsBox) {
  float worstInside = 0;
  for (const chartCase& c : scan().cases) {
    useDay(c);
    const selectAGameViewBubbles::box box = boxOf(c);
    for (int seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(c.label() + ", seed " + std::to_string(seed));
      bubbleChart chart;
      chart.setup(box.x, box.y, box.w, box.h, c.isDivision);
      chart.seed(seed);
      chart.activate();
      for (int f = 0; f < 200; ++f) chart.update();
      teamBubble& held = chart.getBubbles()[seed % c.teams];
      ofTouchEventArgs t;
      t.x = held.x;
      t.y = held.y;
      chart.touchDown(t);
      ASSERT_TRUE(held.selected);
      // A loop through the box and out past every side.
      const float cx = box.x + box.w / 2.0f, cy = box.y + box.h / 2.0f;
      float lastX = t.x, lastY = t.y;
      for (int f = 0; f < 240; ++f) {
        const float a = f * 6.2832f / 120;
        const float reach = f < 120 ? 0.6f : 1.4f;
        t.x = cx + std::cos(a) * box.w / 2 * reach;
        t.y = cy + std::sin(a) * box.h / 2 * reach;
        chart.touchMoved(t);
        chart.update();
        // Drawn where the last step left it: pinned at the last touch point, clamped to the box, then pushed
        // back in by the walls it overlaps.
        const float px = std::clamp(lastX, static_cast<float>(box.x), static_cast<float>(box.x + box.w));
        const float py = std::clamp(lastY, static_cast<float>(box.y), static_cast<float>(box.y + box.h));
        if (f > 0) {
          // One step may carry it a little further than the wall's push (gravity, the heap).
          EXPECT_GE(held.x, box.x - 3);
          EXPECT_LE(held.x, box.x + box.w + 3);
          EXPECT_LE(held.y, box.y + box.h + 3);
          EXPECT_GE(held.y, box.y - 3);
          const float off = std::hypot(held.x - std::trunc(px), held.y - std::trunc(py));
          // In a corner two walls push it in, each by up to its radius.
          EXPECT_LT(off, chart.selectedRadius * std::sqrt(2.0f) + 3);
          // Inside the box it stays on the finger: the heap gives way to it.
          if (f < 120) {
            EXPECT_LT(off, 30);
            worstInside = std::max(worstInside, off);
          }
        }
        EXPECT_EQ(held.radius, 70);
        lastX = t.x;
        lastY = t.y;
      }
      chart.touchUp(t);
      chart.update();
      EXPECT_FALSE(held.selected);
      chart.deactivate();
    }
  }
  std::printf("held bubble off the finger inside the box: at most %.1f px\n", worstInside);
}

TEST_F(RealData, TheLongestRealNamesFitTheirCardsColumnsAndBubbles) {
  fontManager* fonts = fontManager::getInstance();
  imageManager* images = imageManager::getInstance();
  images->loadGamesViewImages();
  const float cardLimit = images->images[imageManager::CARD_BG_HORIZONTAL].width / 2 - 25;
  ASSERT_GT(cardLimit, 100);
  struct widest {
    std::string text;
    int w = 0;
    void see(const std::string& t, int width) {
      if (width > w) {
        w = width;
        text = t;
      }
    }
  } cardName, cardLocation, column, bubbleName;
  for (const std::string& n : scan().names) {
    cardName.see(n, fonts->futuraBold32.getStringWidth(ofxKolmoToUpper(n)));
    // The longest line of a column: a two-digit rank, in the bold face of the user's own team.
    column.see("16 " + n, fonts->futuraBold16.getStringWidth("16 " + n));
    bubbleName.see(n, fonts->futuraMedium18.getStringWidth(n));
  }
  for (const std::string& l : scan().locations)
    cardLocation.see(l, fonts->futuraMedium18.getStringWidth(ofxKolmoToUpper(l)));
  std::printf("card name: \"%s\" %d px, limit %.0f: drawn at %.2f\n", cardName.text.c_str(), cardName.w, cardLimit,
              std::min(1.0f, cardLimit / cardName.w));
  std::printf("card location: \"%s\" %d px, limit %.0f: drawn at %.2f\n", cardLocation.text.c_str(), cardLocation.w,
              cardLimit, std::min(1.0f, cardLimit / cardLocation.w));
  ranksList list;
  std::printf("standings line: \"%s\" %d px, column 165: drawn at %.2f\n", column.text.c_str(), column.w,
              list.fitScale(column.w));
  std::printf("held bubble name: \"%s\" %d px, bubble 140: drawn at %.2f\n", bubbleName.text.c_str(), bubbleName.w,
              std::min(1.0f, 130.0f / bubbleName.w));
  // Scaled where needed, every text ends inside its room.
  EXPECT_LE(cardName.w * std::min(1.0f, cardLimit / cardName.w), cardLimit + 0.5f);
  EXPECT_LE(cardLocation.w * std::min(1.0f, cardLimit / cardLocation.w), cardLimit + 0.5f);
  EXPECT_LE(column.w * list.fitScale(column.w), list.columnWidth - ranksList::kColumnGutter + 0.5f);
  EXPECT_LE(bubbleName.w * std::min(1.0f, 130.0f / bubbleName.w), 130.5f);
}

// The season screen in the running application (headless), its clubs served by a loopback server from our own
// fixture documents: the timeline, the cards carousel, the radar and the lists driven by real touches through
// the window and read back as pixels, the panel's texts and their room, and loading, error and RETRY.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "documentFetch.h"
#include "fixtureServer.h"
#include "fontManager.h"
#include "imageManager.h"
#include "loadingScreen.h"
#include "ofUtils.h"
#include "ofxKolmoScrollFlow.h"
#include "seasonLayout.h"
#include "selectAGameData.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "selectASeasonViewCards.h"
#include "selectASeasonViewList.h"
#include "selectASeasonViewRadarChart.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views, menus and singletons for the whole run and never frees them: in a sanitizer
// build this test looks for memory errors, not for what is still held at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
bool haveData(const std::string& relative) {
  struct stat st;
  return stat((projectRoot() + "/bin/data/" + relative).c_str(), &st) == 0;
}

Rgba hexRgba(int hex) { return Rgba{(hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 255}; }
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// White at alpha 50 over a colour, as a pressed card's highlight blends it.
Rgba highlighted(const Rgba& c) {
  auto mix = [](int v) { return static_cast<int>(std::lround(v * (1 - 50 / 255.0) + 255 * (50 / 255.0))); };
  return Rgba{mix(c.r), mix(c.g), mix(c.b), 255};
}

void pointFetchAt(const std::string& baseURL) {
  documentFetch::options o = documentFetch::defaultOptions();
  o.baseURL = baseURL;
  o.connectTimeoutSeconds = 2;
  o.maxTimeSeconds = 5;
  documentFetch::setOptions(o);
}

struct SeasonScreen : ::testing::Test {
  static AppHarness* h;
  static fixtureServer* server;
  zephlinController* controller = zephlinController::getInstance();
  selectASeasonData* data = selectASeasonData::getInstance();
  selectASeason* screen = nullptr;

  static void SetUpTestSuite() {
    if (h) return;
    server = new fixtureServer(SEASON_FIXTURES);
    pointFetchAt(server->baseURL());
    h = &AppHarness::start();
    h->frames(2);
  }

  void SetUp() override {
    if (!haveData("images/shared/cardBGHorizontal.png") || !haveData("fonts/LeagueSpartan/LeagueSpartan-Bold.otf"))
      GTEST_SKIP() << "the shipped images or fonts are not in bin/data";
    screen = static_cast<selectASeason*>(static_cast<testApp*>(h->app())->getViews()[1]);
    pointFetchAt(server->baseURL());
    pause();
  }

  // Opens a club afresh, as the team screen does, and waits for its first drawn frame.
  void open(const std::string& club) {
    controller->setViewSeasons(club);
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && cards().isInitialised(); }, 600))
        << club << " did not load";
    settle();
  }

  // Lets the next touch up be far from the last one in time.
  void pause() { h->skipTime(700); }
  void settle(int n = 30) { h->frames(n); }
  void tap(int x, int y) { h->tapAlone(x, y); }

  void showSubView(int id) {
    ASSERT_TRUE(h->showSubView(screen->getViewMenu(), id, 30)) << "sub-view " << id << " did not show";
  }

  // Taps the timeline over season i.
  void scrubTo(int i) {
    const selectASeasonTimeline& t = screen->getTimeline();
    const int n = data->getNumSeasons();
    const float x = t.x + (i + 0.5f) * t.width / n;
    tap(static_cast<int>(x), static_cast<int>(t.y + t.height / 2));
    h->frames(2);
    ASSERT_EQ(data->getCurSeason(), i);
  }

  selectASeasonViewCards& cards() { return *screen->getCardsView(); }
  ofxKolmoScrollFlow& carousel() { return *cards().getCarousel(); }
  int colour() { return data->team.primaryColor; }
};
AppHarness* SeasonScreen::h = nullptr;
fixtureServer* SeasonScreen::server = nullptr;
}  // namespace

TEST_F(SeasonScreen, CardsOpenOnTheMiddleSeasonAndTheTimelineMarksItInTheTeamColour) {
  open("DEMO");
  ASSERT_EQ(data->getNumSeasons(), 12);
  EXPECT_EQ(carousel().count, 12);
  EXPECT_EQ(carousel().getCurObject(), 6);
  EXPECT_EQ(data->getCurSeason(), 6) << "the loader follows the carousel's first centred card";
  EXPECT_EQ(carousel().visibleCount, 12);
  EXPECT_EQ(carousel().getObjectDrawPositions().size(), 11u) << "an even count shows one card fewer";
  scrubTo(0);
  h->frames(1);
  h->saveFrame("seasons-cards");
  const Pixels& f = h->frame();
  const Rgba team = hexRgba(colour());
  // The centred card's colour layer, below its texts.
  EXPECT_TRUE(f.mean(340, 420, 20, 20).near(team, 30)) << f.mean(340, 420, 20, 20).str();
  // 1901 (.500, current): a bar in the team colour from the baseline up to the middle guide.
  EXPECT_TRUE(f.mean(78, 575, 3, 20).near(team, 40)) << f.mean(78, 575, 3, 20).str();
  // 1903 (.750): a black bar over the whole band; 1904 (no decided games): none.
  EXPECT_GT(f.share(238, 535, 3, 60, kBlack, 60), 0.9);
  EXPECT_EQ(f.share(317, 570, 4, 28, kBlack, 60), 0) << "a season without decided games has no bar";
  // The year ticks: 1901 (first, ends in 1) and 1910, whose labels stand under the band.
  EXPECT_GT(f.share(60, 612, 40, 16, kBlack, 80), 0.02) << "1901";
  EXPECT_GT(f.share(775, 612, 40, 16, kBlack, 80), 0.02) << "1910";
  EXPECT_EQ(f.share(220, 612, 60, 16, kBlack, 80), 0) << "no label for 1903";
  // "VIEW SEASON" at the top right, "BACK" at the bottom right.
  for (selectButton* b : {&screen->getViewButton(), &screen->getBackButton()})
    EXPECT_GT(f.share(b->getX(), b->getY(), b->getWidth(), b->getHeight(), kBlack, 60), 0.03) << b->getLabel();
}

TEST_F(SeasonScreen, TimelineAndCarouselStayInStepBothWays) {
  open("DEMO");
  std::vector<seasonCard>& cards = screen->getCardsView()->getCards();
  scrubTo(2);
  EXPECT_EQ(carousel().getCurObject(), 2);
  EXPECT_FLOAT_EQ(cards[2].x, 512) << "the carousel jumps without animation";

  // A side card tapped (right of the centred one, which lies on top) glides to the centre; the timeline follows.
  tap(750, 325);
  h->frames(2);
  EXPECT_EQ(carousel().getCurObject(), 3);
  EXPECT_EQ(data->getCurSeason(), 3);
  EXPECT_EQ(controller->getCurView(), 1) << "a side card opens nothing";

  // Dragging the carousel left moves the season forward.
  pause();
  h->drag(800, 325, 620, 325, 6);
  h->frames(2);
  EXPECT_GT(data->getCurSeason(), 3);
  EXPECT_EQ(data->getCurSeason(), carousel().getCurObject());

  // Dragging along the timeline moves the season continuously, the carousel with it.
  pause();
  const selectASeasonTimeline& t = screen->getTimeline();
  h->press(static_cast<int>(t.x + 5), 560);
  h->frames(1);
  EXPECT_EQ(data->getCurSeason(), 0);
  std::vector<int> seen;
  for (int x = 100; x < 955; x += 70) {
    h->move(x, 560);
    h->frames(1);
    seen.push_back(data->getCurSeason());
    EXPECT_EQ(carousel().getCurObject(), data->getCurSeason()) << "at x " << x;
  }
  h->release(954, 560);
  h->frames(1);
  EXPECT_EQ(data->getCurSeason(), 11) << "the right edge reaches the last season";
  for (size_t k = 1; k < seen.size(); ++k) EXPECT_GE(seen[k], seen[k - 1]);
  EXPECT_GT(seen.back(), seen.front());
}

TEST_F(SeasonScreen, CentredCardOpensItsGamesFrom1980OnAndViewSeasonOpensAnyYear) {
  open("ERA");  // 1977 to 1983: 1980 in the middle
  ASSERT_EQ(data->currentSeason().year, 1980);
  tap(512, 325);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 2);
  EXPECT_EQ(controller->getYear(), 1980);
  EXPECT_EQ(controller->getTeamID(), "ERA");

  // Back from the games: nothing reloads, the season and the carousel are as they were. The game screen's own
  // fetch (our fixtures have no schedules) ends first, so that only the seasons are counted.
  selectAGameData* games = selectAGameData::getInstance();
  ASSERT_TRUE(h->framesUntil([&] { return games->getLoadError() || games->getDataLoaded(); }, 600));
  const seasonCard* storage = screen->getCardsView()->getCards().data();
  const int requests = server->requests();
  controller->goBackToView(1);
  h->frames(2);
  EXPECT_TRUE(screen->getLoaded());
  EXPECT_EQ(server->requests(), requests);
  EXPECT_EQ(screen->getCardsView()->getCards().data(), storage);
  EXPECT_EQ(data->getCurSeason(), 3);
  EXPECT_EQ(carousel().getCurObject(), 3);

  scrubTo(2);
  ASSERT_EQ(data->currentSeason().year, 1979);
  tap(512, 325);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 1) << "a 1979 card opens nothing";

  selectButton& b = screen->getViewButton();
  EXPECT_EQ(b.getLabel(), "VIEW SEASON");
  tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 2);
  EXPECT_EQ(controller->getYear(), 1979);
}

TEST_F(SeasonScreen, BackReturnsToTheTeams) {
  open("DEMO");
  selectButton& b = screen->getBackButton();
  EXPECT_EQ(b.getX(), 915);
  EXPECT_EQ(b.getY(), 690);
  tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 0);
}

namespace {
// A point d pixels from a chart's centre along a screen angle (counter-clockwise from 3 o'clock).
int rayX(int cx, float degrees, float d) {
  return static_cast<int>(std::lround(cx + d * std::cos(degrees * M_PI / 180)));
}
int rayY(int cy, float degrees, float d) {
  return static_cast<int>(std::lround(cy - d * std::sin(degrees * M_PI / 180)));
}
}  // namespace

TEST_F(SeasonScreen, RadarSectorsReachTheirLeagueComparisonAndAbsentOnesAreLeftOut) {
  open("DEMO");
  showSubView(1);
  selectASeasonViewRadarChart& radar = *screen->getRadarView();
  const Rgba team = hexRgba(colour());
  struct {
    int season;
    float d;
    bool filled;
  } cases[] = {
      {2, 90, true},   // 1903, every comparison 1: radius 97
      {1, 40, false},  // 1902, every comparison 0: radius 30, the white backdrop beyond
      {1, 24, true},   // ... which the centre disc of radius 15 does not cover
  };
  for (auto& c : cases) {
    scrubTo(c.season);
    h->frames(12);
    const Pixels& f = h->frame();
    for (int k = 0; k < 6; ++k) {
      const float ray = radarChart::labelRay(k, 6);
      for (radarChart* chart : {&radar.hitting, &radar.pitching}) {
        const Rgba got = f.at(rayX(chart->cx, ray, c.d), rayY(chart->cy, ray, c.d));
        EXPECT_TRUE(got.near(c.filled ? team : kWhite, 40))
            << chart->title << " sector " << k << " of season " << c.season << " at " << c.d << ": " << got.str();
      }
    }
  }
  // 1905 has no stolen bases (hitting "SB", sector 5) and no strikeouts (pitching "K", sector 3).
  scrubTo(4);
  h->frames(12);
  h->saveFrame("seasons-radar-absent");
  const Pixels& f = h->frame();
  EXPECT_TRUE(radar.hitting.isAbsent("SB"));
  EXPECT_TRUE(radar.pitching.isAbsent("K"));
  struct {
    radarChart* chart;
    int sector;
    bool filled;
  } absent[] = {
      {&radar.hitting, 5, false}, {&radar.hitting, 2, true}, {&radar.pitching, 3, false}, {&radar.pitching, 0, true}};
  for (auto& a : absent) {
    // The middle of the sector at radius 45 (a comparison of 0.5 reaches 63.5), and the sector opposite it,
    // where a radius of -1 would have put the fill.
    const float ray = radarChart::labelRay(a.sector, 6);
    const Rgba own = f.at(rayX(a.chart->cx, ray, 45), rayY(a.chart->cy, ray, 45));
    EXPECT_TRUE(own.near(a.filled ? team : kWhite, 40)) << a.chart->title << " " << a.sector << ": " << own.str();
  }
  // Each label sits centred on its sector's ray, 125 px out, white on the panel.
  const int k = 4;  // "R" at the top of the hitting chart
  EXPECT_GT(f.share(radar.hitting.cx - 12, radar.hitting.cy - 125, 24, 20, kWhite, 60), 0.1);
  (void)k;
}

TEST_F(SeasonScreen, ListBarsShowTheLeagueComparisonWithAbsentStatisticsLeftEmpty) {
  open("DEMO");
  showSubView(2);
  selectASeasonViewList& list = *screen->getListView();
  const Rgba team = hexRgba(colour());
  scrubTo(2);  // 1903: every comparison 1, a full bar
  h->frames(12);
  {
    const Pixels& f = h->frame();
    h->saveFrame("seasons-list");
    // First row of HITTING ("BATTING AVERAGE", 290, 250) and last of PITCHING ("SHUTOUTS", 725, 400).
    EXPECT_GT(f.share(292, 272, 140, 12, kWhite, 30), 0.95);
    EXPECT_GT(f.share(727, 422, 140, 12, kWhite, 30), 0.95);
    // A full bar is 146 px: filled up to its last columns, and nothing between its frame and its figure.
    for (int bx : {290, 725}) {
      const int by = bx == 290 ? 272 : 422;
      EXPECT_GT(f.share(bx + 140, by, 5, 12, kWhite, 30), 0.95) << bx;
      EXPECT_LT(f.share(bx + 150, by, 5, 12, kWhite, 30), 0.05) << bx << ": the bar runs past 146 px";
    }
    // The rules: 400 px under HITTING (two columns), 200 under PITCHING (one).
    EXPECT_GT(f.share(290, 230, 400, 2, kWhite, 40), 0.9);
    EXPECT_GT(f.share(725, 230, 200, 2, kWhite, 40), 0.9);
    EXPECT_LT(f.share(930, 230, 40, 2, kWhite, 40), 0.1);
  }
  scrubTo(1);  // 1902: every comparison 0
  h->frames(12);
  EXPECT_LT(h->frame().share(295, 273, 130, 10, kWhite, 30), 0.02) << "no bar at 0";

  scrubTo(4);  // 1905: no stolen bases
  h->frames(12);
  h->saveFrame("seasons-list-absent");
  const Pixels& f = h->frame();
  EXPECT_TRUE(list.hitting.isAbsent("STOLEN BASES"));
  EXPECT_EQ(listChart::figureText(list.hitting.stats["STOLEN BASES"], 0), "-");
  // "STOLEN BASES" is the second row of the second column (490, 300): an empty frame, and nothing leftwards
  // of it, where a bar of -1 would have reached.
  EXPECT_TRUE(f.mean(495, 323, 135, 10).near(team, 30)) << f.mean(495, 323, 135, 10).str();
  EXPECT_TRUE(f.mean(477, 323, 9, 10).near(team, 30)) << f.mean(477, 323, 9, 10).str();
  // "RUNS" above it still has its half bar.
  EXPECT_GT(f.share(492, 273, 70, 10, kWhite, 30), 0.95);
}

TEST_F(SeasonScreen, PanelTextsStandWhereEachModePutsThem) {
  open("DEMO");
  scrubTo(0);
  showSubView(2);
  seasonInfo& panel = screen->getListView()->info;
  EXPECT_EQ(panel.yearText, "1901");
  EXPECT_EQ(panel.winsText, "WINS: 81");
  EXPECT_EQ(panel.lossesText, "LOSSES: 81");
  EXPECT_EQ(panel.percentageText, "PERCENTAGE: 0.500");
  struct {
    const ofPoint& at;
    float x, y;
  } panelTexts[] = {
      {panel.yearPos, 70, 225}, {panel.winsPos, 75, 299}, {panel.lossesPos, 75, 327}, {panel.percentagePos, 75, 355}};
  for (auto& t : panelTexts) {
    EXPECT_FLOAT_EQ(t.at.x, t.x);
    EXPECT_FLOAT_EQ(t.at.y, t.y);
  }
  const Pixels& f = h->frame();
  EXPECT_GT(f.share(75, 299, 60, 18, kWhite, 60), 0.05) << "wins";
  EXPECT_GT(f.share(75, 327, 60, 18, kWhite, 60), 0.05) << "losses";

  // The card of the same season: centred on 195 of the card, wins and losses on one line.
  fontManager* fonts = fontManager::getInstance();
  seasonInfo& card = screen->getCardsView()->getCards()[0].info;
  EXPECT_EQ(card.joinedText(), "WINS: 81 | LOSSES: 81");
  struct {
    const ofPoint& at;
    int width;
    float y;
  } cardTexts[] = {{card.yearPos, fonts->futuraBold64.getStringWidth("1901"), 70},
                   {card.winsPos, fonts->futuraMedium18.getStringWidth(card.joinedText()), 144},
                   {card.percentagePos, fonts->futuraMedium18.getStringWidth(card.percentageText), 172}};
  for (auto& t : cardTexts) {
    EXPECT_NEAR(t.at.x + t.width / 2.0f, 195, 1);
    EXPECT_FLOAT_EQ(t.at.y, t.y);
  }
}

TEST_F(SeasonScreen, BadgesShowTheSeriesWonByLeagueInOrder) {
  open("DEMO");
  imageManager* im = imageManager::getInstance();
  std::vector<seasonCard>& cards = screen->getCardsView()->getCards();
  struct {
    int season;
    std::vector<int> slots;
  } cases[] = {{0, {10, 11, 13}}, {7, {12}}, {8, {9}}, {1, {}}};
  for (auto& c : cases) {
    std::vector<int> got;
    for (ofxKolmoImageTexture* b : cards[c.season].info.badges) got.push_back(static_cast<int>(b - im->images));
    EXPECT_EQ(got, c.slots) << "season " << c.season;
  }
  // On the card the row is centred; in the panel it starts at the column's left.
  seasonInfo& card = cards[0].info;
  EXPECT_FLOAT_EQ(card.badgePos().x, 195 + 10 - 111);
  EXPECT_FLOAT_EQ(card.badgePos().y, 210);
  EXPECT_EQ(card.badgeStep(), 74);
  scrubTo(0);
  showSubView(1);
  seasonInfo& panel = screen->getRadarView()->info;
  ASSERT_EQ(panel.badges.size(), 3u);
  EXPECT_FLOAT_EQ(panel.badgePos().x, 75);
  EXPECT_FLOAT_EQ(panel.badgePos().y, 390);
  // The natural 74-px step (75, 149, 223) ends before the lists begin, so the panel keeps it.
  EXPECT_EQ(panel.badgeStep(), 74);
  EXPECT_LE(75 + 2 * panel.badgeStep() + 64, seasonInfo::kPanelChartsLeft);
}

TEST_F(SeasonScreen, LongestRealTextsFitTheirCardsPanelsAndColumns) {
  // 1908 carries the widest figures of the real data: 116 wins, 121 losses, 1783 hits, 1023 earned runs...
  open("DEMO");
  fontManager* fonts = fontManager::getInstance();
  scrubTo(7);
  showSubView(2);
  selectASeasonViewList& list = *screen->getListView();
  for (listChart* chart : {&list.hitting, &list.pitching}) {
    int i = 0;
    for (auto& row : chart->stats) {
      const listChart::rowPosition p = chart->rowAt(i++);
      const int labelW = fonts->futuraMedium14.getStringWidth(row.first);
      const std::string figure = listChart::figureText(row.second, listChart::decimalsFor(row.first));
      const int figureW = fonts->futuraMedium14.getStringWidth(figure);
      EXPECT_LE(labelW, chart->colWidth - 10) << row.first;
      EXPECT_LE(p.x + 156 + figureW, p.x + chart->colWidth - 4) << row.first << " " << figure;
    }
  }
  for (const char* t : {"PERCENTAGE: 0.000", "LOSSES: 121", "WINS: 116"})
    EXPECT_LE(fonts->futuraMedium18.getStringWidth(t), seasonInfo::kPanelTextLimit) << t;
  EXPECT_LE(fonts->futuraBold64.getStringWidth("2024") - 5, seasonInfo::kPanelTextLimit);
  EXPECT_LE(fonts->futuraMedium18.getStringWidth("WINS: 116 | LOSSES: 121"), seasonInfo::kCardTextLimit);
  EXPECT_LE(fonts->futuraMedium18.getStringWidth("PERCENTAGE: 0.000"), seasonInfo::kCardTextLimit);
  // The panel column ends before the lists (x 290) and the radar's leftmost label.
  EXPECT_LT(75 + seasonInfo::kPanelTextLimit, 290);
  // The longest club name of the team list, in the badge, ends before "VIEW SEASON".
  EXPECT_LT(150 + fonts->futuraBold42.getStringWidth("DIAMONDBACKS"), screen->getViewButton().getX());
}

TEST_F(SeasonScreen, AClubWithOneSeasonHasItsBarInTheMiddleOfTheBand) {
  open("ONE");
  ASSERT_EQ(data->getNumSeasons(), 1);
  EXPECT_EQ(carousel().count, 1);
  EXPECT_FLOAT_EQ(screen->getCardsView()->getCards()[0].x, 512);
  // 64-98 (.395): a bar of 20 px in the team colour, centred on the band.
  const Pixels& f = h->frame();
  h->saveFrame("seasons-one");
  EXPECT_TRUE(f.mean(516, 586, 3, 12).near(hexRgba(colour()), 40)) << f.mean(516, 586, 3, 12).str();
  EXPECT_GT(f.share(500, 612, 36, 16, kBlack, 80), 0.02) << "its year under it";
  for (int x : {81, 517, 954}) {
    tap(x, 565);
    EXPECT_EQ(data->getCurSeason(), 0);
  }
  showSubView(1);
  showSubView(2);
  EXPECT_EQ(screen->getListView()->info.yearText, "1969");
}

TEST_F(SeasonScreen, AClubWithoutSeasonsShowsAnEmptyScreenThatOpensNothing) {
  open("NONE");
  ASSERT_EQ(data->getNumSeasons(), 0);
  EXPECT_EQ(carousel().count, 0);
  selectButton& b = screen->getViewButton();
  EXPECT_EQ(h->frame().share(b.getX(), b.getY(), b.getWidth(), b.getHeight(), kBlack, 60), 0)
      << "no \"VIEW SEASON\" without a season to open";
  tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2);
  tap(512, 325);
  tap(500, 565);
  h->frames(1);
  EXPECT_EQ(controller->getCurView(), 1);
  for (int id : {1, 2, 0}) {
    showSubView(id);
    EXPECT_TRUE(screen->getLoaded());
  }
  EXPECT_TRUE(screen->getListView()->info.yearText.empty());
}

TEST_F(SeasonScreen, ASeasonWithoutDecidedGamesShowsNoPercentage) {
  open("DEMO");
  scrubTo(3);  // 1904: 0-0
  for (int id : {2, 1, 0}) {
    showSubView(id);
    const seasonInfo& info = id == 0   ? screen->getCardsView()->getCards()[3].info
                             : id == 1 ? screen->getRadarView()->info
                                       : screen->getListView()->info;
    EXPECT_EQ(info.percentageText, "PERCENTAGE: -");
    for (const std::string* t : {&info.winsText, &info.lossesText, &info.percentageText})
      EXPECT_EQ(t->find("nan"), std::string::npos) << *t;
  }
}

TEST_F(SeasonScreen, AFailedLoadShowsTheErrorPageAndRetryLoadsTheClub) {
  pointFetchAt(refusedBaseURL());
  controller->setViewSeasons("DEMO");
  loadingScreen* loading = loadingScreen::getInstance();
  // The loading screen may still show an earlier case's error until the switch is made: wait for this one's.
  ASSERT_TRUE(h->framesUntil([&] { return !screen->getLoaded() && loading->isShowingError(); }, 600))
      << "no error page";
  h->frames(1);
  h->saveFrame("seasons-error");
  selectButton& retry = loading->getRetryButton();
  EXPECT_GT(h->frame().share(retry.getX(), retry.getY(), retry.getWidth(), retry.getHeight(), kBlack, 60), 0.03);

  pointFetchAt(server->baseURL());
  tap(retry.getX() + retry.getWidth() / 2, retry.getY() + retry.getHeight() / 2);
  ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && cards().isInitialised(); }, 600));
  EXPECT_EQ(data->getNumSeasons(), 12);
  EXPECT_EQ(data->team.name, "TESTERS");
}

TEST_F(SeasonScreen, TheFirstFrameAfterASwitchToTheListsShowsNothingOfTheClubSeenBefore) {
  // The lists last drew another club's season; this club then opens on its cards.
  open("ERA");
  showSubView(2);
  showSubView(0);
  open("DEMO");
  scrubTo(2);  // 1903: every bar full
  settle();
  const Pixels before = h->frame();
  const ofRectangle r = screen->getViewMenu().getButtons().at(2).getRect();
  const int mx = static_cast<int>(r.x + r.width / 2), my = static_cast<int>(r.y + r.height / 2);
  pause();
  h->press(mx, my);
  h->frames(1);
  h->release(mx, my);
  h->frames(1);
  // The frame of the release still shows this club's cards; the lists come with the next update.
  const Pixels& first = h->frame();
  for (int y = 130; y < 520; y += 40)
    for (int x = 40; x < 1000; x += 80)
      EXPECT_TRUE(first.mean(x, y, 40, 40).near(before.mean(x, y, 40, 40), 12))
          << x << "," << y << ": " << first.mean(x, y, 40, 40).str() << " was " << before.mean(x, y, 40, 40).str();
  h->frames(12);
  EXPECT_GT(h->frame().share(292, 272, 140, 12, kWhite, 30), 0.95) << "1903's full bar";
}

TEST_F(SeasonScreen, APressIsATapOnlyWhileTheFingerSlidesNoFartherThanTheSlopEitherWay) {
  open("ERA");  // 1977 to 1983: 1980, which opens its games, in the middle
  const int centred = 3;
  const int slop = selectASeasonViewCards::kTapSlop;
  enum outcome { opens, staysPut, centresRight, stepsForward, stepsBack };
  struct slide {
    int x0;
    std::vector<std::pair<int, int>> path;  // the finger's offsets from the press, in order; released at the last
    outcome then;
  } cases[] = {
      {512, {{-3, 0}}, opens},
      {512, {{3, 1}}, opens},
      {512, {{-10, 2}, {-slop, 0}}, opens},
      {512, {{slop, -2}}, opens},
      {512, {{0, 8}}, opens},
      {512, {{-10, 0}, {-slop - 1, 0}}, staysPut},
      {512, {{slop + 1, 0}}, staysPut},
      {512, {{-20, 0}, {-40, 0}}, staysPut},
      {512, {{20, 0}, {40, 0}}, staysPut},
      {512, {{-20, 0}, {-40, 0}, {-10, 0}, {0, 0}}, staysPut},  // out and back: still a drag
      {512, {{-30, 0}, {-60, 0}, {-90, 0}}, stepsForward},
      {512, {{30, 0}, {60, 0}, {90, 0}}, stepsBack},
      {750, {{-4, 0}}, centresRight},  // the right neighbour, clear of the centred card
      {750, {{-30, 0}}, staysPut},
      {750, {{30, 0}}, staysPut},
  };
  for (const slide& c : cases) {
    std::string where = std::to_string(c.x0) + " by";
    for (auto& p : c.path) where += " " + std::to_string(p.first) + "," + std::to_string(p.second);
    SCOPED_TRACE(where);
    if (data->getCurSeason() != centred) scrubTo(centred);
    ASSERT_TRUE(h->framesUntil([&] { return std::fabs(cards().getCards()[centred].x - 512) < 0.5f; }, 200));
    pause();
    h->press(c.x0, 325);
    h->frames(1);
    for (auto& p : c.path) {
      h->move(c.x0 + p.first, 325 + p.second);
      h->frames(1);
    }
    h->release(c.x0 + c.path.back().first, 325 + c.path.back().second);
    h->frames(1);
    const bool opened = controller->getCurView() == 2;
    if (opened) {
      EXPECT_EQ(controller->getYear(), 1980);
      controller->goBackToView(1);
      h->frames(2);
    }
    if (c.then == opens) {
      EXPECT_TRUE(opened) << "a tap on the centred 1980 opens its games";
      continue;
    }
    EXPECT_FALSE(opened) << "a drag opened the games";
    settle();
    const int expected = c.then == centresRight   ? centred + 1
                         : c.then == stepsForward ? centred + 1
                         : c.then == stepsBack    ? centred - 1
                                                  : centred;
    EXPECT_EQ(data->getCurSeason(), expected);
    EXPECT_EQ(carousel().getCurObject(), expected);
  }
}

TEST_F(SeasonScreen, OnlyThePressedCardLightsAndItsLightGoesOutWhenTheFingerDrags) {
  open("DEMO");
  scrubTo(5);
  std::vector<seasonCard>& all = cards().getCards();
  const int centreSlot = carousel().centreSlot;
  ASSERT_TRUE(h->framesUntil(
      [&] {
        return std::fabs(all[5].x - carousel().getSlotX(centreSlot)) < 0.5f &&
               std::fabs(all[6].x - carousel().getSlotX(centreSlot + 1)) < 0.5f &&
               std::fabs(all[4].x - carousel().getSlotX(centreSlot - 1)) < 0.5f;
      },
      200))
      << "the cards did not come to rest";
  h->frames(1);
  const Pixels before = h->frame();
  const Rgba team = hexRgba(colour());
  // The centred card, and its neighbours where they show beside it; each press slides off sideways after.
  struct {
    int x, card;
    int sampleX, sampleY;  // inside the card's colour layer, on top there
  } presses[] = {{512, 5, 340, 420}, {750, 6, 735, 420}, {275, 4, 270, 420}};
  for (auto& p : presses) {
    SCOPED_TRACE(testing::Message() << "pressed at " << p.x);
    pause();
    h->press(p.x, 325);
    ASSERT_TRUE(h->framesUntil([&] { return cards().isPressed(); }, 20)) << "the press took no card";
    ASSERT_EQ(cards().getPressedCard(), p.card);
    const Pixels& lit = h->frame();
    h->saveFrame("seasons-pressed-" + std::to_string(p.card));
    EXPECT_TRUE(lit.mean(p.sampleX, p.sampleY, 8, 8).near(highlighted(team), 14))
        << lit.mean(p.sampleX, p.sampleY, 8, 8).str() << " vs " << highlighted(team).str();
    // Everything outside the pressed card's footprint is drawn as before the press.
    const seasonCard& k = all[p.card];
    const float halfW = k.scale * k.width / 2 + 2, halfH = k.scale * k.height / 2 + 2;
    int changed = 0;
    std::string first;
    for (int y = 130; y + 16 <= 520; y += 16)
      for (int x = 0; x + 16 <= 1024; x += 16) {
        if (x + 16 > k.x - halfW && x < k.x + halfW && y + 16 > k.y - halfH && y < k.y + halfH) continue;
        if (lit.mean(x, y, 16, 16).near(before.mean(x, y, 16, 16), 6)) continue;
        if (changed++ == 0)
          first = std::to_string(x) + "," + std::to_string(y) + ": " + lit.mean(x, y, 16, 16).str() + " was " +
                  before.mean(x, y, 16, 16).str();
      }
    EXPECT_EQ(changed, 0) << "blocks drawn otherwise outside the pressed card, the first at " << first;
    // Past the slop the press is a drag, under a step: the light goes out and nothing moves.
    h->move(p.x + selectASeasonViewCards::kTapSlop + 5, 325);
    ASSERT_TRUE(h->framesUntil([&] { return !cards().isPressed(); }, 20));
    h->frames(1);
    EXPECT_TRUE(h->frame().mean(p.sampleX, p.sampleY, 8, 8).near(before.mean(p.sampleX, p.sampleY, 8, 8), 6));
    h->release(p.x + selectASeasonViewCards::kTapSlop + 5, 325);
    h->frames(1);
    ASSERT_EQ(data->getCurSeason(), 5);
  }
}

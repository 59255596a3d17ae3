// The image manager over the shipped pictures: what each view's set loads and releases, the sizes the
// layouts are built on, and what a missing or damaged file does.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "imageManager.h"
#include "imagePixelCache.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {
const std::string kData = std::string(ZEPHLIN_SOURCE_DIR) + "/bin/data/";
const std::set<int> kPermanent = {4, 6, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const std::set<int> kPerView = {0, 1, 2, 3, 5, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19};

imageManager* manager() {
  GlWindow::open();
  ofSetDataPathRoot(kData);
  return imageManager::getInstance();
}

struct Set {
  const char* name;
  void (imageManager::*load)();
  std::set<int> slots;
};
const Set kSets[] = {
    {"team", &imageManager::loadTeamViewImages, {15, 16, 7}},
    {"season", &imageManager::loadSeasonViewImages, {0, 1, 2, 3, 9, 10, 11, 12, 13}},
    {"games", &imageManager::loadGamesViewImages, {0, 1, 2, 3, 9, 10, 11, 12, 13}},
    {"single game", &imageManager::loadSingleGameViewImages, {5, 8, 18, 19}},
};

void expectOnly(imageManager* m, const std::set<int>& loaded, bool slot8) {
  for (int s = 0; s < imageManager::SLOT_COUNT; ++s) {
    bool want = kPermanent.count(s) || loaded.count(s) || (s == 8 && slot8);
    EXPECT_EQ(m->images[s].bAllocated(), want) << "slot " << s;
  }
}

struct LogCapture {
  std::vector<std::string> errors;
  LogCapture() {
    ofSetLogSink([this](ofLogLevel level, const std::string& line) {
      if (level >= OF_LOG_ERROR) errors.push_back(line);
    });
  }
  ~LogCapture() { ofSetLogSink(nullptr); }
};
}  // namespace

TEST(imageManager, CreationLoadsOnlyThePermanentImages) {
  LogCapture log;
  imageManager* m = manager();
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  expectOnly(m, {}, false);
  EXPECT_EQ(m->images[14].width, 0);
  EXPECT_EQ(imageManager::getInstance(), m);
}

TEST(imageManager, EachSetReleasesTheOneBeforeAndSlotEightStays) {
  imageManager* m = manager();
  // Team, then season (releases 15, 16, 17, 7), back to team, then single game, then the games set.
  const int order[] = {0, 1, 0, 3, 2, 1, 3, 0};
  bool slot8 = false;
  for (int i : order) {
    // Through a reference: GCC's bounds check misreads a member call made straight on the array element.
    const Set& set = kSets[i];
    SCOPED_TRACE(std::string("after the ") + set.name + " set");
    LogCapture log;
    (m->*set.load)();
    EXPECT_TRUE(log.errors.empty());
    if (i == 3) slot8 = true;
    expectOnly(m, set.slots, slot8);
    for (int s : set.slots) EXPECT_GT(m->images[s].width, 0) << "slot " << s;
  }
  // The map comes with the team set only once it shows, and goes with it.
  m->loadTeamViewImages();
  m->loadTeamMap();
  expectOnly(m, {15, 16, 17, 7}, slot8);
  // Released slots keep the size of their last picture: the layouts may still read it.
  m->loadSeasonViewImages();
  EXPECT_EQ(m->images[17].width, 1969);
  EXPECT_FALSE(m->images[17].bAllocated());
}

TEST(imageManager, PicturesHaveTheSizesTheLayoutsAreBuiltOn) {
  imageManager* m = manager();
  m->loadTeamViewImages();
  m->loadTeamMap();
  auto& I = m->images;
  // Team cards: the grid's six rows of cards on their side must end above the view menu (640), and the
  // vertical card must leave room for its name (width - 60) and its lines of text (down to 275 + a line).
  double W = I[15].width, H = I[15].height;
  EXPECT_EQ(I[16].width, I[15].width);
  EXPECT_EQ(I[16].height, I[15].height);
  EXPECT_GT(H, W);
  double y0 = std::trunc(50 + W * 0.28 * 0.5);
  EXPECT_LT(y0 + 5 * (W * 0.28 + 10) + W * 0.28 / 2, 640);
  EXPECT_GE(W - 60, 160);
  EXPECT_GE(H, 330);
  // The map: screen-wide in the overview with the cards at 0.52, so exactly the screen at that scale.
  EXPECT_EQ(I[17].width, 1969);
  EXPECT_EQ(I[17].height, 1477);
  EXPECT_EQ(std::trunc(I[17].height * (1024.0 / I[17].width)), 768);
  EXPECT_EQ(I[7].width, I[7].height);

  m->loadSeasonViewImages();
  EXPECT_EQ(I[0].width, 390);
  EXPECT_EQ(I[0].height, 286);
  EXPECT_EQ(I[1].width, 390);
  EXPECT_EQ(I[1].height, 286);
  // The panel at (30, 135) ends above the timelines (530) and inside the frame; its colour layer sits 15 px in.
  EXPECT_LE(30 + I[2].width, 1024 - 12);
  EXPECT_LT(135 + I[2].height, 530);
  EXPECT_EQ(I[3].width, I[2].width - 30);
  EXPECT_EQ(I[3].height, I[2].height - 30);
  // The five series pennants share one size; three of them in the panel (from x 75) stay clear of the
  // statistics at x 290, and on a game card the pennant sits below the names (which end near y 198).
  for (int s : {9, 10, 11, 12}) {
    EXPECT_EQ(I[s].width, I[13].width) << "slot " << s;
    EXPECT_EQ(I[s].height, I[13].height) << "slot " << s;
  }
  EXPECT_LT(75 + 3 * (I[13].width + 10) - 10, 290);
  EXPECT_GE(286 + 20 - 60 - I[13].height, 198);
  EXPECT_LE(210 + I[13].height, 286);

  m->loadSingleGameViewImages();
  EXPECT_EQ(I[5].width, I[5].height);
  EXPECT_GE(I[5].width, 2 * 236);  // the six grey rings reach radius 230 on it
  EXPECT_LE(I[5].width, 560);
  EXPECT_EQ(I[8].width, I[8].height);
  EXPECT_EQ(I[18].width, I[19].width);
  EXPECT_EQ(I[18].height, I[19].height);
  EXPECT_EQ(I[18].width, I[18].height);
  EXPECT_LT(I[18].width, 200);  // inside the white centre disc of radius 100

  // The permanent ones: the logo at half size in the bottom-left corner stays above the frame (744).
  EXPECT_LE(700 + I[4].height / 2, 744);
  EXPECT_GE(384 - I[4].height - 120, 28);
  for (int s = 22; s <= 29; ++s) {
    EXPECT_EQ(I[s].width, I[21].width) << "slot " << s;
    EXPECT_EQ(I[s].height, I[21].height) << "slot " << s;
  }
  EXPECT_LE(650 + I[21].height, 744);
  EXPECT_EQ(I[6].width, I[6].height);
  // The about page at y 100 leaves room for its BACK button (about 45 px, 15 below) above the frame.
  EXPECT_LE(100 + I[30].height + 15 + 45, 744);
  EXPECT_LE(I[30].width, 1024 - 24);
  EXPECT_GT(I[20].width, 0);
}

TEST(imageManager, AMissingOrDamagedFileLeavesItsSlotEmptyAndTheOthersLoad) {
  imageManager* m = manager();
  std::string root = GlWindow::freshTempDir() + "/";
  // A copy of the pictures with the map gone and the team card's colour layer cut short.
  ASSERT_EQ(std::system(("cp -r '" + kData + "images' '" + root + "images'").c_str()), 0);
  std::remove((root + "images/selectATeam/map.png").c_str());
  {
    std::ifstream in(kData + "images/selectATeam/cardBGColorVertical.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(root + "images/selectATeam/cardBGColorVertical.png", std::ios::binary) << bytes.substr(0, 100);
  }
  ofSetDataPathRoot(root);
  LogCapture log;
  m->loadTeamViewImages();
  m->loadTeamMap();
  ofSetDataPathRoot(kData);
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_EQ(log.errors[0], "Couldn't load image from " + root + "images/selectATeam/cardBGColorVertical.png");
  EXPECT_EQ(log.errors[1], "Couldn't load image from " + root + "images/selectATeam/map.png");
  for (int s : {16, 17}) {
    EXPECT_EQ(m->images[s].width, 0) << "slot " << s;
    EXPECT_EQ(m->images[s].height, 0) << "slot " << s;
    EXPECT_FALSE(m->images[s].bAllocated()) << "slot " << s;
  }
  EXPECT_TRUE(m->images[15].bAllocated());
  EXPECT_TRUE(m->images[7].bAllocated());

  // What the map does with its image: window coordinates and a screen-wide draw, with nothing to divide by.
  ofxKolmoImageTexture& map = m->images[17];
  ofPoint corner = map.getCoordFromPoint(1024, 768);
  EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
  GlWindow::clearBlended(0, 0, 0);
  map.draw(0, 0, 1024, 768);
  Rgba8 p = GlWindow::pixel(512, 384);
  EXPECT_EQ(p.r + p.g + p.b, 0);

  // The next visit reads the files again and finds them whole.
  m->loadSeasonViewImages();
  m->loadTeamViewImages();
  m->loadTeamMap();
  EXPECT_EQ(m->images[17].width, 1969);
  EXPECT_TRUE(m->images[16].bAllocated());
}

TEST(imageManager, DecodedPixelsAreKeptOnlyWhenAskedAndFailuresNever) {
  GlWindow::open();
  std::string root = GlWindow::freshTempDir() + "/";
  ASSERT_EQ(std::system(("mkdir -p '" + root + "images' && cp '" + kData +
                         "images/shared/whiteCircleShadowSmall.png' '" + root + "images/a.png' && cp '" + kData +
                         "images/shared/whiteCircleShadowSmall.png' '" + root + "images/b.png'")
                            .c_str()),
            0);
  ofSetDataPathRoot(root);
  imagePixelCache* cache = imagePixelCache::getInstance();
  imagePixelCache::getInstance()->decodeAhead({"images/a.png", "images/late.png"});
  auto kept = cache->get("images/a.png", true);
  auto once = cache->get("images/b.png", false);
  ASSERT_TRUE(kept && once);
  EXPECT_EQ(kept->width, 96);
  EXPECT_EQ(kept->pixels.size(), 96u * 96u * 4u);
  EXPECT_EQ(kept->pixels, once->pixels);
  // Waits for the helper's failed decode ahead, so that its log line falls before the capture below.
  EXPECT_FALSE(cache->get("images/late.png", true));

  // Gone from the disk: the kept one is still served, the other is read again and fails.
  std::remove((root + "images/a.png").c_str());
  std::remove((root + "images/b.png").c_str());
  {
    LogCapture log;
    EXPECT_EQ(cache->get("images/a.png", true), kept);
    EXPECT_FALSE(cache->get("images/b.png", true));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Couldn't load image from " + root + "images/b.png");
  }
  // A file that failed, even ahead, is read again once it is there.
  ASSERT_EQ(
      std::system(("cp '" + kData + "images/shared/whiteCircleShadowSmall.png' '" + root + "images/late.png'").c_str()),
      0);
  auto late = cache->get("images/late.png", true);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->pixels, kept->pixels);
  ofSetDataPathRoot(kData);
}

/*
 * Maps 31 slots to image files and groups them into sets. The permanent set is loaded when the
 * manager is first created and is never cleared. Each view's load call releases the view sets and
 * then loads its own. All loads go through the pixel cache, so a view set's pixels stay decoded
 * between visits and only its textures are rebuilt.
 */
#include "imageManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "imagePixelCache.h"

namespace {
// Slot 14 has no file: it is never loaded.
const char* const kFiles[imageManager::SLOT_COUNT] = {
    "images/shared/cardBGHorizontal.png",
    "images/shared/cardBGColorHorizontal.png",
    "images/shared/contentBG.png",
    "images/shared/contentBGColor.png",
    "images/shared/zephlinLogoLarge.png",
    "images/shared/whiteCircleShadowLarge.png",
    "images/shared/whiteCircleShadowMedium.png",
    "images/shared/whiteCircleShadowSmall.png",
    "images/shared/whiteCircleMedium.png",
    "images/shared/gameFlags/NLDS.png",
    "images/shared/gameFlags/ALDS.png",
    "images/shared/gameFlags/AL.png",
    "images/shared/gameFlags/NL.png",
    "images/shared/gameFlags/WS.png",
    nullptr,
    "images/selectATeam/cardBGVertical.png",
    "images/selectATeam/cardBGColorVertical.png",
    "images/selectATeam/map.png",
    "images/gameView/playButton.png",
    "images/gameView/pauseButton.png",
    "images/gameView/pixelLine.png",
    "images/menu/menuCardHorizontal.png",
    "images/menu/menuCardVertical.png",
    "images/menu/menuCardSorted.png",
    "images/menu/menuMap.png",
    "images/menu/menuListView.png",
    "images/menu/menuRadarView.png",
    "images/menu/menuBubbleChart.png",
    "images/menu/menuOverallView.png",
    "images/menu/menuPlayerView.png",
    "images/mainMenu/aboutStatement.png",
};
// Neither unload method clears these slots, so their decoded pixels are not kept in the cache once
// their textures exist.
const int kPermanent[] = {4, 27, 21, 22, 23, 25, 24, 28, 29, 26, 30, 6, 20};
const int kTeamSet[] = {15, 16, 7};  // the map (17) loads when it first shows
const int kSeasonSet[] = {0, 1, 2, 3};
const int kFlags[] = {9, 10, 12, 11, 13};
const int kSingleGameSet[] = {5, 8, 18, 19};

bool isPermanent(int slot) {
  return std::find(std::begin(kPermanent), std::end(kPermanent), slot) != std::end(kPermanent);
}
}  // namespace

imageManager* imageManager::pimageManager = nullptr;

void imageManager::decodeAhead() {
  // In the order of need: the permanent images, then the team screen's set.
  std::vector<std::string> files;
  // Queue order is decode order, so the permanent images are ready before the team set.
  for (int s : kPermanent) files.push_back(kFiles[s]);
  for (int s : kTeamSet) files.push_back(kFiles[s]);
  imagePixelCache::getInstance()->decodeAhead(files);
}

void imageManager::decodeDeeperSetsAhead() {
  // The map leads this queue, ahead of the season, flag and single-game sets.
  std::vector<std::string> files = {kFiles[MAP]};
  for (int s : kSeasonSet) files.push_back(kFiles[s]);
  for (int s : kFlags) files.push_back(kFiles[s]);
  for (int s : kSingleGameSet) files.push_back(kFiles[s]);
  imagePixelCache::getInstance()->decodeAhead(files);
}

imageManager* imageManager::getInstance() {
  if (!pimageManager) pimageManager = new imageManager();
  return pimageManager;
}

imageManager::imageManager() {
  // Only the permanent slots load here; every view set waits for its own load call.
  for (int s : kPermanent) load(s);
}

void imageManager::load(int slot) {
  // Guards the null entry, so a call for that slot neither reaches the cache nor touches its
  // texture.
  if (!kFiles[slot]) return;
  // The view sets come back on every arrival: their pixels stay decoded, and only the textures come and go.
  imagePixelCache::load(images[slot], kFiles[slot], !isPermanent(slot));
}

void imageManager::unloadImages() {
  // Slot 8 is not among them: once the single-game set has loaded it, it stays.
  for (int s : {5, 7, 15, 16, 0, 1, 2, 3, 17, 18, 19}) images[s].clear();
  // The flags belong to the season set, so every set change releases them too.
  unloadFlags();
}

void imageManager::unloadFlags() {
  for (int s : {9, 10, 12, 11, 13}) images[s].clear();
}

void imageManager::loadFlags() {
  for (int s : kFlags) load(s);
}

void imageManager::loadTeamViewImages() {
  unloadImages();
  for (int s : kTeamSet) load(s);
}

void imageManager::loadTeamMap() {
  // The allocation check makes repeat calls cost nothing while the map is loaded. unloadImages
  // clears slot 17, so the next visit loads it again.
  if (!images[MAP].bAllocated()) load(MAP);
}

// The season and games views share one set: the horizontal cards, the content panel layers and all
// five flags.
void imageManager::loadSeasonViewImages() {
  unloadImages();
  for (int s : kSeasonSet) load(s);
  loadFlags();
}

// Same set as the season view, so moving between the two reloads the same textures from cached
// pixels.
void imageManager::loadGamesViewImages() { loadSeasonViewImages(); }

void imageManager::loadSingleGameViewImages() {
  unloadImages();
  for (int s : kSingleGameSet) load(s);
}

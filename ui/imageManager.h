// Owner of the program's 31 numbered image slots: the permanent images, and one view's set at a time.
#pragma once
#include "ofxKolmoImageTexture.h"

class imageManager {
 public:
  static imageManager* getInstance();

  // Slot numbers by file name, for readers who prefer a name to a number.
  enum slot {
    CARD_BG_HORIZONTAL = 0,
    CARD_BG_COLOR_HORIZONTAL = 1,
    CONTENT_BG = 2,
    CONTENT_BG_COLOR = 3,
    ZEPHLIN_LOGO_LARGE = 4,
    WHITE_CIRCLE_SHADOW_LARGE = 5,
    WHITE_CIRCLE_SHADOW_MEDIUM = 6,
    WHITE_CIRCLE_SHADOW_SMALL = 7,
    WHITE_CIRCLE_MEDIUM = 8,
    FLAG_NLDS = 9,
    FLAG_ALDS = 10,
    FLAG_AL = 11,
    FLAG_NL = 12,
    FLAG_WS = 13,
    UNUSED = 14,
    CARD_BG_VERTICAL = 15,
    CARD_BG_COLOR_VERTICAL = 16,
    MAP = 17,
    PLAY_BUTTON = 18,
    PAUSE_BUTTON = 19,
    PIXEL_LINE = 20,
    MENU_CARD_HORIZONTAL = 21,
    MENU_CARD_VERTICAL = 22,
    MENU_CARD_SORTED = 23,
    MENU_MAP = 24,
    MENU_LIST_VIEW = 25,
    MENU_RADAR_VIEW = 26,
    MENU_BUBBLE_CHART = 27,
    MENU_OVERALL_VIEW = 28,
    MENU_PLAYER_VIEW = 29,
    ABOUT_STATEMENT = 30,
    SLOT_COUNT = 31
  };

  // Start decoding image files on a helper thread, even before the manager exists, so that their first loads
  // find them decoded; they change no slot. At start-up the permanent images and the team screen's set; once the
  // team screen shows, the team map and the deeper screens' sets, which would only slow the start-up down.
  static void decodeAhead();
  static void decodeDeeperSetsAhead();

  // Each view's set: releases the previous set first, then loads its own from the image files.
  void loadTeamViewImages();
  // The team map's picture, larger than all the others together: it loads when the map first shows, not with
  // the team set, so that the start-up does not wait for it; leaving the team screen releases it with the set.
  void loadTeamMap();
  void loadSeasonViewImages();
  void loadGamesViewImages();
  void loadSingleGameViewImages();
  void loadFlags();
  void unloadImages();
  void unloadFlags();

  // The slots, held by value in slot order; drawn and read (width, height) directly by the views.
  ofxKolmoImageTexture images[SLOT_COUNT];

 private:
  imageManager();
  void load(int slot);
  static imageManager* pimageManager;
};

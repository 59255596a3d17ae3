/*
 * Fills and draws the score panel of one game card. setParams() copies game i's locations, names
 * and scores from the shared schedule into the string fields, putting our team on whichever side
 * the game's home or away flag says. draw() refreshes those fields and then lays out two columns,
 * one a quarter of the width in from each side: scores, then locations, then names. Text too wide
 * for half a card is shrunk. A post-season badge is drawn last when the game's series result names
 * a known round.
 */
#include "gameInfo.h"

#include <algorithm>
#include <utility>

#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "selectAGameData.h"

void gameInfo::setup(int x_, int y_, bool enabled_) {
  fonts = fontManager::getInstance();
  images = imageManager::getInstance();
  data = selectAGameData::getInstance();
  x = x_;
  y = y_;
  enabled = enabled_;
}

void gameInfo::setParams(int i) {
  if (i < 0 || i >= data->getNumGames()) {
    // Out of range every text is emptied, so draw() paints blanks rather than the previous game's
    // texts.
    homeLocation = homeName = homeScore = awayLocation = awayName = awayScore = "";
    return;
  }
  const gameOverview& g = data->games[i];
  // Any value other than "home" puts our team on the away side.
  if (g.homeaway == "home") {
    homeLocation = data->team.location;
    homeName = data->team.name;
    awayLocation = g.opponentlocation;
    awayName = g.opponentname;
  } else {
    homeLocation = g.opponentlocation;
    homeName = g.opponentname;
    awayLocation = data->team.location;
    awayName = data->team.name;
  }
  homeScore = ofToString(g.homescore);
  awayScore = ofToString(g.awayscore);
}

int gameInfo::badgeSlot(const std::string& win, const std::string& league) {
  const bool al = league == "AL";
  // The league picks between its two flags for the series and league rounds; the last round has
  // one flag for both leagues.
  if (win == "DS") return al ? imageManager::FLAG_ALDS : imageManager::FLAG_NLDS;
  if (win == "LS") return al ? imageManager::FLAG_AL : imageManager::FLAG_NL;
  if (win == "WS") return imageManager::FLAG_WS;
  return -1;
}

float gameInfo::nameScale(int awayWidth, int homeWidth, float limit) {
  if (awayWidth <= limit && homeWidth <= limit) return 1;
  return std::min(limit / homeWidth, limit / awayWidth);
}

void gameInfo::draw(int i, int width, int height, int inset) {
  setParams(i);
  ofSetColor(255, 255, 255);
  // setParams() has already run, so a disabled panel still updates its texts but draws nothing.
  if (!enabled) return;
  const int q = width / 4;
  const int L = inset + q;
  // Example: width 800 and inset 20 give q 200, a left column at 220 and a right column at 580.
  const int R = width - q - inset;

  ofxFreeType2& scoreFont = fonts->futuraBold64;
  scoreFont.drawString(awayScore, L - scoreFont.getStringWidth(awayScore) / 2, y);
  scoreFont.drawString(homeScore, R - scoreFont.getStringWidth(homeScore) / 2, y);

  // The limit is half the card background's width less 25. Example: a 600 px card gives a limit of
  // 275.
  const float limit = static_cast<float>(images->images[imageManager::CARD_BG_HORIZONTAL].width / 2 - 25);
  ofxFreeType2& locationFont = fonts->futuraMedium18;
  const int y2 = y + 10 + scoreFont.getLineHeight();
  // Our face runs wider than the one the card was drawn for: the longest locations ("CHICAGO-PITTSBURGH") would
  // reach the other team's half, so a location wider than the name limit shrinks to it.
  for (auto [text, centre] : {std::pair<const std::string*, int>{&awayLocation, L}, {&homeLocation, R}}) {
    const int w = locationFont.getStringWidth(*text);
    if (w > limit) {
      ofPushMatrix();
      ofTranslate(centre, y2);
      // The text is drawn at -w/2 after the translate, so it stays centred on its column at any
      // scale. Example: a 330 px location with a limit of 275 is scaled by about 0.83.
      ofScale(limit / w, limit / w);
      locationFont.drawString(*text, -w / 2, 0);
      ofPopMatrix();
    } else {
      locationFont.drawString(*text, centre - w / 2, y2);
    }
  }

  ofxFreeType2& nameFont = fonts->futuraBold32;
  const int y3 = y2 + 10 + nameFont.getLineHeight() / 2;
  const int aw = nameFont.getStringWidth(awayName);
  const int hw = nameFont.getStringWidth(homeName);
  if (aw > limit || hw > limit) {
    // Both names take the same factor, so they stay the same size. Example: 300 and 250 with a
    // limit of 275 give min(1.1, 0.917) = 0.917.
    const float k = nameScale(aw, hw, limit);
    ofPushMatrix();
    ofTranslate(L, y3);
    ofScale(k, k);
    nameFont.drawString(awayName, -aw / 2, 0);
    ofPopMatrix();
    ofPushMatrix();
    ofTranslate(R, y3);
    ofScale(k, k);
    nameFont.drawString(homeName, -hw / 2, 0);
    ofPopMatrix();
  } else {
    nameFont.drawString(awayName, L - aw / 2, y3);
    nameFont.drawString(homeName, R - hw / 2, y3);
  }

  // Out of range the texts above are empty, and there is no game to read a badge from.
  if (i < 0 || i >= data->getNumGames()) return;
  const std::string& win = data->games[i].playoffSeriesWin;
  // "false" means the game won no series, so no badge is drawn.
  if (win == "false") return;
  const int slot = badgeSlot(win, data->league);
  if (slot < 0) return;
  ofxKolmoImageTexture& ws = images->images[imageManager::FLAG_WS];
  // Every badge is placed using the measurements of the FLAG_WS image, centred across the width.
  const int bx = width / 2 - ws.width / 2;
  const int by = height + 20 - y - ws.height;
  images->images[slot].draw(static_cast<float>(bx), static_cast<float>(by));
}

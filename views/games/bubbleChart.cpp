/*
 * Runs a physics standings chart. setup() builds a Box2D world with gravity, a floor and an
 * open-topped box of wall lines. activate() fetches the standings and creates one small bubble per
 * team at a random point. update() re-fetches the standings each frame, grows each free bubble
 * toward its rank radius, pins a held bubble to the finger, and drops escaped bubbles back in
 * before stepping the world. Touches mark one bubble as held from down until up, and draw() paints
 * the held bubble last, enlarged and showing its full name.
 */
#include "bubbleChart.h"

#include <cmath>

#include "fontManager.h"
#include "imageManager.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "selectAGameData.h"

void bubbleChart::setup(int x_, int y_, int w_, int h_, bool division) {
  x = x_;
  y = y_;
  w = w_;
  h = h_;
  isDivision = division;
  data = selectAGameData::getInstance();
  images = imageManager::getInstance();
  fonts = fontManager::getInstance();
  minRadius = 15;
  maxRadius = 50;
  selectedRadius = 70;

  // The old world takes its bodies along; bubbles still pointing into it must not touch them.
  for (teamBubble& b : bubbles) b.detach();
  bubbles.clear();
  box2d.init();
  box2d.setGravity(0, 10);
  // The floor spans the whole screen width at the box's bottom edge, so a bubble that escapes
  // sideways can still land on it.
  box2d.createFloor(static_cast<float>(ofGetWidth()), static_cast<float>(y + h));
  box2d.setFPS(30);

  walls.setWorld(box2d.getWorld());
  walls.setPhysics(0, 0.96f, 0.2f);
  walls.clearPoints();
  // The four points run from top left, down, across the bottom and up to top right, leaving the
  // top open for bubbles to drop in.
  walls.addPoint(static_cast<float>(x), static_cast<float>(y));
  walls.addPoint(static_cast<float>(x), static_cast<float>(y + h));
  walls.addPoint(static_cast<float>(x + w), static_cast<float>(y + h));
  walls.addPoint(static_cast<float>(x + w), static_cast<float>(y));
  walls.createShape();
}

std::string bubbleChart::titleFor(bool division, const std::string& league, const std::string& divisionCode,
                                  const std::string& previous) {
  // Without a division the league decides. An unknown division code keeps the title passed in,
  // which activate() gives as the current title.
  if (!division) return league == "NL" ? "NATIONAL LEAGUE" : "AMERICAN LEAGUE ";
  if (divisionCode == "E") return "EASTERN DIVISION";
  if (divisionCode == "C") return "CENTRAL DIVISION";
  if (divisionCode == "W") return "WESTERN DIVISION";
  return previous;
}

std::vector<rank> bubbleChart::fetch() {
  return isDivision ? data->getDivisionStandings() : data->getLeagueStandings();
}

float bubbleChart::random(float lo, float hi) {
  // xorshift32: small, fast and the same sequence on every platform.
  randomState ^= randomState << 13;
  randomState ^= randomState >> 17;
  randomState ^= randomState << 5;
  // The state is below 2^32, so the fraction is in [0, 1). Example: lo 100, hi 200 and a fraction
  // of 0.25 give 125.
  return lo + (hi - lo) * static_cast<float>(randomState / 4294967296.0);
}

void bubbleChart::dropBubbles() {
  // Unlike setup(), this destroys the bubbles' bodies, because the world stays alive.
  for (teamBubble& b : bubbles) b.destroy();
  bubbles.clear();
}

void bubbleChart::activate() {
  // The title is recomputed before the bubbles are rebuilt, from the data's current league and
  // division.
  title = titleFor(isDivision, data->league, data->division, title);
  standings = fetch();
  dropBubbles();
  bubbles.reserve(standings.size());
  for (const rank& row : standings) {
    const float px = random(static_cast<float>(x + 10), static_cast<float>(x + w - 10));
    const float py = random(static_cast<float>(y), static_cast<float>(y + w / 2));
    teamBubble b;
    b.setPhysics(kDensity, kBounce, kFriction);
    b.setup(box2d.getWorld(), px, py, kStartRadius);
    b.name = row.name;
    // The initial is the name's first byte; an empty name gives an empty initial, not an
    // exception.
    b.initial = row.name.empty() ? "" : row.name.substr(0, 1);
    b.teamID = row.id;
    bubbles.push_back(b);
  }
}

void bubbleChart::deactivate() { dropBubbles(); }

bool bubbleChart::outsideBox(const teamBubble& b) const {
  const float bx = b.getX(), by = b.getY();
  // Nothing is tested above the box: it is open at the top and gravity pulls bubbles back down
  // into it.
  return bx < x || bx > x + w || by > y + h;
}

float bubbleChart::rankRadius(int r, int n) const {
  // The map is linear from rank 1 to rank n. Example: with n 10, rank 1 gives 50, rank 10 gives 15
  // and rank 5 gives 50 - (4/9)*35 ≈ 34.4.
  return ofMap(static_cast<float>(r), 1, static_cast<float>(n), maxRadius, minRadius, false);
}

void bubbleChart::update() {
  standings = fetch();
  const int n = static_cast<int>(standings.size());
  for (teamBubble& b : bubbles) {
    const rank* row = nullptr;
    // Bubbles are matched to rows by name, not by position, so a reordered standings list still
    // finds each team.
    for (const rank& s : standings) {
      if (s.name == b.name) {
        row = &s;
        break;
      }
    }
    // A bubble whose team is no longer in the standings is neither resized nor checked this frame.
    if (!row) continue;
    const float r = rankRadius(row->rank, n);
    if (b.selected) {
      b.update(selectedRadius);
      // The finger is clamped to the box, so a held bubble cannot be dragged out of it.
      const int tx = static_cast<int>(ofClamp(touchX, static_cast<float>(x), static_cast<float>(x + w)));
      const int ty = static_cast<int>(ofClamp(touchY, static_cast<float>(y), static_cast<float>(y + h)));
      b.setPosition(static_cast<float>(tx), static_cast<float>(ty));
    } else {
      b.update(r);
      if (outsideBox(b)) {
        // An escaped bubble restarts from a random drop point with zero velocity, so it does not
        // keep the speed that threw it out.
        b.setPosition(random(static_cast<float>(x + 10), static_cast<float>(x + w - 10)),
                      random(static_cast<float>(y), static_cast<float>(y + w / 2)));
        b.setVelocity(0, 0);
      }
    }
  }
  // The world steps only after every bubble's size and position has been set for this frame.
  box2d.update();
}

void bubbleChart::draw() {
  ofxKolmoImageTexture& disc = images->images[imageManager::WHITE_CIRCLE_SHADOW_MEDIUM];
  const teamData& team = data->team;
  ofxFreeType2& letterFont = fonts->brothers64;
  for (const teamBubble& b : bubbles) {
    // Held bubbles are skipped here and drawn in the second pass, so they appear on top.
    if (b.selected) continue;
    ofPushMatrix();
    ofTranslate(b.x, b.y);
    const int r = b.radius;
    const bool own = b.teamID == team.teamID;
    // The own team gets a white ring 5 px wider than its disc, and its colours are swapped: a
    // team-colour disc with a white initial.
    if (own) {
      ofSetColor(255, 255, 255);
      disc.draw(static_cast<float>(-r - 5), static_cast<float>(-r - 5), static_cast<float>(2 * r + 10),
                static_cast<float>(2 * r + 10));
      ofSetHexColor(team.primaryColor);
    } else {
      ofSetColor(255, 255, 255);
    }
    ofFill();
    disc.draw(static_cast<float>(-r), static_cast<float>(-r), static_cast<float>(2 * r), static_cast<float>(2 * r));
    const int wi = letterFont.getStringWidth(b.initial);
    const int hi = letterFont.getStringHeight(b.initial);
    // k equals r divided by the initial's height, so the letter's height matches the radius.
    // Example: r 25 and a 50 px letter give k 0.5.
    const float k = ofMap(static_cast<float>(r), 0, static_cast<float>(hi), 0, 1, false);
    ofScale(k, k);
    if (own)
      ofSetColor(255, 255, 255);
    else
      ofSetHexColor(team.primaryColor);
    // The offsets are in the scaled frame, so the letter stays centred on the bubble at any k.
    letterFont.drawString(b.initial, -wi / 2, -hi / 2);
    ofPopMatrix();
  }

  for (const teamBubble& b : bubbles) {
    if (!b.selected) continue;
    ofPushMatrix();
    ofTranslate(b.x, b.y);
    ofFill();
    ofSetColor(255, 255, 255);
    disc.draw(-selectedRadius, -selectedRadius, 2 * selectedRadius, 2 * selectedRadius);
    ofxFreeType2& nameFont = fonts->futuraMedium18;
    const int wn = nameFont.getStringWidth(b.name);
    const int hn = nameFont.getStringHeight(b.name);
    if (wn > 2 * b.radius) {
      // The name is shrunk so it spans the diameter minus 10. Example: radius 70 and a 200 px name
      // give k (140 - 10) / 200 = 0.65.
      const float k = ofMap(static_cast<float>(2 * b.radius - 10), 0, static_cast<float>(wn), 0, 1, false);
      ofScale(k, k);
    }
    ofSetHexColor(team.primaryColor);
    nameFont.drawString(b.name, -wn / 2, -hn / 2);
    ofPopMatrix();
    // Only the first held bubble is drawn enlarged.
    break;
  }

  ofxFreeType2& titleFont = fonts->futuraMedium21;
  const int wt = titleFont.getStringWidth(title);
  ofSetColor(255, 255, 255);
  // The title is centred on the box, at a fixed height of 440.
  titleFont.drawString(title, x + w / 2 - wt / 2, 440);
}

void bubbleChart::touchDown(ofTouchEventArgs& touch) {
  touchX = touch.x;
  touchY = touch.y;
  for (teamBubble& b : bubbles) {
    // The distance is truncated to whole pixels before it is compared with the radius.
    const int d = static_cast<int>(ofDist(touchX, touchY, b.x, b.y));
    if (d < b.radius) {
      // Only the first bubble in vector order under the finger is held.
      b.selected = true;
      break;
    }
  }
}

void bubbleChart::touchMoved(ofTouchEventArgs& touch) {
  touchX = touch.x;
  touchY = touch.y;
}

void bubbleChart::touchUp(ofTouchEventArgs& touch) {
  // Lifting any finger releases every held bubble.
  for (teamBubble& b : bubbles) b.selected = false;
}

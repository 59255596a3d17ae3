/*
 * Draws a radial chart around (cx, cy): one equal sector per label in values, sized by its value
 * through radiusFor, then each sector's white borders and turned label, the centre dot and the
 * title. Values glide through Tweenzor, and labels without a value are kept in absent and get no
 * sector.
 */
#include "radarChart.h"

#include "Tweenzor.h"
#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "selectASeasonData.h"

void radarChart::setup(std::string t, int ax, int ay) {
  fonts = fontManager::getInstance();
  images = imageManager::getInstance();
  data = selectASeasonData::getInstance();
  title = std::move(t);
  x = ax;
  y = ay;
  // The shadow and all sectors are placed from this centre, 150 px right of and 115 px below the
  // chart's corner.
  cx = x + 150;
  cy = y + 115;
  titleOffsetX = 110;
  titleOffsetY = 265;
  radius = 100;
  innerRadius = 30;
}

void radarChart::clear() {
  for (auto& v : values) Tweenzor::removeTweens(&v.second);
  values.clear();
  absent.clear();
}

void radarChart::addStat(std::string label) {
  // A running tween on this value is stopped before the reset, or it would overwrite the 0.
  Tweenzor::removeTweens(&values[label]);
  values[label] = 0;
  absent.erase(label);
}

void radarChart::setStat(std::string label, float value) {
  float& v = values[label];
  if (!(value >= 0)) {
    // Drawn as it stands, an absent -1 would fill a sector on the side opposite its label.
    absent.insert(label);
    Tweenzor::removeTweens(&v);
    v = 0;
    return;
  }
  absent.erase(label);
  Tweenzor::add(&v, v, value, 0, 10, EASE_OUT_EXPO);
}

float radarChart::radiusFor(float value) const {
  // Values from 0 to 1 map to radii from 30 to 97 without clamping: 0.5 gives 63.5, and a value
  // above 1 reaches past the rim.
  return ofMap(value, 0, 1, static_cast<float>(innerRadius), static_cast<float>(radius - 3), false);
}

// Sector k of n spans 360 / n degrees counted from 180: with n = 4, sector 1 runs from 270 to 360
// and its label ray is at 300.
float radarChart::sectorStart(int k, int n) { return 180.0f + k * (360.0f / n); }
float radarChart::sectorEnd(int k, int n) { return 180.0f + (k + 1) * (360.0f / n); }
float radarChart::labelRay(int k, int n) { return 210.0f + k * (360.0f / n); }

void radarChart::drawSlice(std::string label, float a, float b) {
  const float v = values[label];
  if (isAbsent(label)) return;
  const float r = radiusFor(v);
  ofFill();
  ofSetHexColor(data->team.primaryColor);
  ofCircleSlice(static_cast<float>(cx), static_cast<float>(cy), -r, a, b, true, false);
}

void radarChart::drawSliceBorders(float a, float b) {
  ofSetColor(255, 255, 255, 255);
  ofSetLineWidth(3);
  ofPushMatrix();
  ofTranslate(static_cast<float>(cx), static_cast<float>(cy));
  ofRotateZ(a);
  ofLine(0, 0, static_cast<float>(radius - 2), 0);
  ofRotateZ(b - a);
  ofLine(0, 0, static_cast<float>(radius - 2), 0);
  ofPopMatrix();
  ofSetLineWidth(1);
}

void radarChart::draw() {
  ofSetColor(255, 255, 255);
  images->images[imageManager::WHITE_CIRCLE_SHADOW_MEDIUM].draw(
      static_cast<float>(cx - radius - 10), static_cast<float>(cy - radius - 10), static_cast<float>(2 * (radius + 10)),
      static_cast<float>(2 * (radius + 10)));
  const int n = static_cast<int>(values.size());
  // Without values the sector loops are skipped, which also avoids dividing by 0.
  if (n > 0) {
    const float s = 360.0f / n;
    int k = 0;
    for (const auto& v : values) {
      drawSlice(v.first, k * s, (k + 1) * s);
      ++k;
    }
    ofxFreeType2& font = fonts->futuraMedium21;
    k = 0;
    for (const auto& v : values) {
      // Borders turn by negative angles: with n = 4, label 1's borders lie at -90 and -180 degrees
      // and its text is rotated to -210, written 25 px beyond the rim.
      const float e = -k * s;
      drawSliceBorders(e, e - s);
      ofPushMatrix();
      ofTranslate(static_cast<float>(cx), static_cast<float>(cy));
      ofRotateZ(e - 120);
      const int w = font.getStringWidth(v.first);
      ofFill();
      ofSetColor(255, 255, 255);
      font.drawString(v.first, static_cast<int>(-w / 2.0f), -radius - 25);
      ofPopMatrix();
      ++k;
    }
  }
  ofSetColor(255, 255, 255);
  ofCircle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(innerRadius / 2));
  ofFill();
  ofSetColor(255, 255, 255);
  fonts->futuraMedium21.drawString(title, x + titleOffsetX, y + titleOffsetY);
}

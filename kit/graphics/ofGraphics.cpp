/*
 * Immediate-mode drawing over fixed-function GL client arrays. Each shape builds a small array of
 * x, y floats and passes it to drawVertices, which turns the vertex array on only for that one
 * draw. Colour is pushed to GL as soon as it is set, while fill mode and circle resolution are
 * read when each shape is drawn. ofBeginShape, ofVertex and ofNextContour collect a shape, and
 * ofEndShape draws it, filling several contours even-odd through the stencil buffer. Screen reads
 * return the top row first, matching the y-down projection of ofSetupScreen.
 */
#include "ofGraphics.h"

#include <algorithm>
#include <cstring>
#include <cmath>

#include "ofAppRunner.h"
#include "ofConstants.h"
#include "ofGLES.h"

namespace {
// Kept as 0–1 floats, the form glClearColor takes: 200/255 ≈ 0.784, a mid grey.
float gBg[4] = {0.784f, 0.784f, 0.784f, 1.f};
bool gClearBg = true;
// Stored in the 0–255 units given to ofSetColor, unlike gBg, and exposed through
// ofGetCurrentColor.
float gColor[4] = {255, 255, 255, 255};
bool gFill = true;
int gCircleResolution = 22;
std::vector<float> gShape;
// For example, a four-vertex contour followed by a three-vertex one stores {4}.
std::vector<int> gShapeContours;  // first vertex of every contour after the first
std::vector<float> gCircleCache;  // unit circle for the current resolution

void drawVertices(const float* xy, int count, GLenum mode) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, xy);
  glDrawArrays(mode, 0, count);
  glDisableClientState(GL_VERTEX_ARRAY);
}

const std::vector<float>& unitCircle() {
  // Rebuilt only when the resolution has changed: a resolution of 22 gives 44 floats at angles
  // TWO_PI*i/22, starting at (1, 0).
  if (static_cast<int>(gCircleCache.size()) != gCircleResolution * 2) {
    gCircleCache.resize(gCircleResolution * 2);
    for (int i = 0; i < gCircleResolution; ++i) {
      double a = TWO_PI * i / gCircleResolution;
      gCircleCache[2 * i] = static_cast<float>(std::cos(a));
      gCircleCache[2 * i + 1] = static_cast<float>(std::sin(a));
    }
  }
  return gCircleCache;
}
}  // namespace

void ofBackground(int r, int g, int b, int a) {
  gBg[0] = r / 255.f;
  gBg[1] = g / 255.f;
  gBg[2] = b / 255.f;
  gBg[3] = a / 255.f;
  glClearColor(gBg[0], gBg[1], gBg[2], gBg[3]);
  // Clears at once as well as storing the colour, and the depth buffer is cleared too.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofSetBackgroundAuto(bool automatic) { gClearBg = automatic; }
bool ofbClearBg() { return gClearBg; }
float* ofBgColorPtr() { return gBg; }

void ofClear(float r, float g, float b, float a) {
  glClearColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofViewport(float x, float y, float w, float h, bool invertY) {
  // A zero size means the full window. With invertY, y is measured from the top: y=10, h=100 on a
  // 768-high window becomes GL y 658.
  if (w == 0) w = static_cast<float>(ofGetWidth());
  if (h == 0) h = static_cast<float>(ofGetHeight());
  if (invertY) y = ofGetHeight() - (y + h);
  glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

void ofSetupScreen() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are passed swapped so that y grows downward from a top-left origin.
  glOrthof(0, static_cast<GLfloat>(ofGetWidth()), static_cast<GLfloat>(ofGetHeight()), 0, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ofSetColor(int r, int g, int b, int a) {
  gColor[0] = static_cast<float>(r);
  gColor[1] = static_cast<float>(g);
  gColor[2] = static_cast<float>(b);
  gColor[3] = static_cast<float>(a);
  glColor4f(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
}

void ofSetColor(int gray) { ofSetColor(gray, gray, gray, 255); }

// 0xFF8000 gives r 255, g 128, b 0, and alpha is always 255.
void ofSetHexColor(int hexColor) { ofSetColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, 255); }

const float* ofGetCurrentColor() { return gColor; }

void ofEnableAlphaBlending() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ofDisableAlphaBlending() { glDisable(GL_BLEND); }

void ofPushMatrix() { glPushMatrix(); }
void ofPopMatrix() { glPopMatrix(); }
void ofTranslate(float x, float y, float z) { glTranslatef(x, y, z); }
void ofScale(float x, float y, float z) { glScalef(x, y, z); }
void ofRotate(float degrees, float ax, float ay, float az) { glRotatef(degrees, ax, ay, az); }
void ofRotate(float degrees) { glRotatef(degrees, 0, 0, 1); }
void ofRotateZ(float degrees) { glRotatef(degrees, 0, 0, 1); }

void ofFill() { gFill = true; }
void ofNoFill() { gFill = false; }
// Clamped to at least 3, so that unitCircle never divides by zero and a circle is at least a
// triangle.
void ofSetCircleResolution(int resolution) { gCircleResolution = resolution < 3 ? 3 : resolution; }
void ofSetLineWidth(float width) { glLineWidth(width); }

void ofRect(float x, float y, float w, float h) {
  if (gFill) {
    // The strip zigzags through the corners (top-left, top-right, bottom-left, bottom-right) to
    // cover two triangles, whereas the outline goes round them in order.
    const float v[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
    drawVertices(v, 4, GL_TRIANGLE_STRIP);
  } else {
    const float v[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    drawVertices(v, 4, GL_LINE_LOOP);
  }
}

void ofEllipse(float x, float y, float w, float h) {
  const std::vector<float>& unit = unitCircle();
  std::vector<float> v(unit.size());
  for (size_t i = 0; i < unit.size(); i += 2) {
    v[i] = x + unit[i] * w / 2;
    v[i + 1] = y + unit[i + 1] * h / 2;
  }
  // The fan starts on the rim rather than the centre, which still covers the convex ellipse.
  drawVertices(v.data(), static_cast<int>(v.size() / 2), gFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
}

void ofCircleSlice(float x, float y, float radius, float lowAngle, float highAngle, bool closed, bool radians) {
  double lo = radians ? lowAngle : lowAngle * DEG_TO_RAD;
  double hi = radians ? highAngle : highAngle * DEG_TO_RAD;
  if (hi < lo) std::swap(lo, hi);
  // As many rim segments as a full circle of the current resolution would spend on this angle, at least one.
  int segments = static_cast<int>(std::ceil((hi - lo) / TWO_PI * gCircleResolution));
  if (segments < 1) segments = 1;
  std::vector<float> v;
  v.reserve((segments + 2) * 2);
  if (closed) {
    v.push_back(x);
    v.push_back(y);
  }
  for (int i = 0; i <= segments; ++i) {
    double t = lo + (hi - lo) * i / segments;
    v.push_back(static_cast<float>(x + radius * std::cos(t)));
    // The sine is subtracted so that increasing angles turn counter-clockwise on the y-down
    // screen.
    v.push_back(static_cast<float>(y - radius * std::sin(t)));
  }
  GLenum mode = gFill ? GL_TRIANGLE_FAN : (closed ? GL_LINE_LOOP : GL_LINE_STRIP);
  if (gFill && !closed) {
    // A filled slice always has its centre; an open fill is still the wedge.
    v.insert(v.begin(), {x, y});
  }
  drawVertices(v.data(), static_cast<int>(v.size() / 2), mode);
}

void ofCircle(float x, float y, float radius) { ofEllipse(x, y, radius * 2, radius * 2); }

void ofLine(float x1, float y1, float x2, float y2) {
  const float v[4] = {x1, y1, x2, y2};
  drawVertices(v, 2, GL_LINES);
}

void ofBeginShape() {
  gShape.clear();
  gShapeContours.clear();
}

void ofVertex(float x, float y) {
  gShape.push_back(x);
  gShape.push_back(y);
}

void ofNextContour(bool close) {
  int count = static_cast<int>(gShape.size() / 2);
  // A break is recorded only when vertices have arrived since the previous one, so repeated calls,
  // or a call before any vertex, add no empty contour.
  if (gShapeContours.empty() ? count > 0 : count > gShapeContours.back()) gShapeContours.push_back(count);
}

namespace {
// Each contour as [first, end) vertex ranges.
std::vector<std::pair<int, int>> shapeContours() {
  std::vector<std::pair<int, int>> ranges;
  int start = 0;
  for (int next : gShapeContours) {
    ranges.push_back({start, next});
    start = next;
  }
  // The last contour runs to the end of the shape; ranges that come out too short are skipped by
  // the drawing loops.
  ranges.push_back({start, static_cast<int>(gShape.size() / 2)});
  return ranges;
}

// Even-odd fill through the stencil: every fan flips the stencil bits it covers, then the bounding box is
// painted where the count came out odd, and the stencil is left clear.
void fillEvenOdd(const std::vector<std::pair<int, int>>& ranges) {
  // Index 0 and 1 exist, because ofEndShape returns early below two vertices.
  float minX = gShape[0], maxX = gShape[0], minY = gShape[1], maxY = gShape[1];
  for (size_t i = 0; i + 1 < gShape.size(); i += 2) {
    minX = std::min(minX, gShape[i]);
    maxX = std::max(maxX, gShape[i]);
    minY = std::min(minY, gShape[i + 1]);
    maxY = std::max(maxY, gShape[i + 1]);
  }
  GLboolean stencilWasOn = glIsEnabled(GL_STENCIL_TEST);
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilMask(0x01);
  glStencilFunc(GL_ALWAYS, 0, 0x01);
  // Each fan inverts bit 0 where it covers, so a point inside both an outer contour and a hole
  // flips twice, ends at 0 and is not painted.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
  for (auto& r : ranges)
    if (r.second - r.first >= 3) drawVertices(gShape.data() + 2 * r.first, r.second - r.first, GL_TRIANGLE_FAN);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_NOTEQUAL, 0, 0x01);
  // Every painted pixel zeroes the bit, so the stencil is left clear for the next shape.
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  const float box[8] = {minX, minY, maxX, minY, maxX, maxY, minX, maxY};
  drawVertices(box, 4, GL_TRIANGLE_FAN);
  glStencilMask(0xFF);
  if (!stencilWasOn) glDisable(GL_STENCIL_TEST);
}
}  // namespace

void ofEndShape(bool close) {
  int count = static_cast<int>(gShape.size() / 2);
  // Fewer than two vertices draws nothing, and a single contour is drawn directly, without the
  // stencil.
  if (count < 2) return;
  if (gShapeContours.empty()) {
    GLenum mode = gFill ? GL_TRIANGLE_FAN : (close ? GL_LINE_LOOP : GL_LINE_STRIP);
    drawVertices(gShape.data(), count, mode);
    return;
  }
  auto ranges = shapeContours();
  GLint stencilBits = 0;
  // Without stencil bits, filled contours are drawn as separate fans that overlap rather than cut
  // holes.
  if (gFill) glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (gFill && stencilBits > 0) {
    fillEvenOdd(ranges);
    return;
  }
  GLenum mode = gFill ? GL_TRIANGLE_FAN : (close ? GL_LINE_LOOP : GL_LINE_STRIP);
  for (auto& r : ranges)
    if (r.second - r.first >= 2) drawVertices(gShape.data() + 2 * r.first, r.second - r.first, mode);
}

std::vector<uint8_t> ofReadScreenPixels(int x, int y, int w, int h) {
  std::vector<uint8_t> rows;
  ofReadScreenPixels(x, y, w, h, rows);
  return rows;
}

void ofReadScreenPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
  // A negative w or h counts as zero and gives an empty result with no GL call.
  const size_t stride = static_cast<size_t>(w > 0 ? w : 0) * 4;
  rgba.resize(stride * static_cast<size_t>(h > 0 ? h : 0));
  if (rgba.empty()) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Converts the top-origin y to GL's bottom origin: y=0, h=10 on a 768-high window reads from GL
  // row 758 upward.
  glReadPixels(x, ofGetHeight() - (y + h), w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL reads bottom-up: swap the rows in place, a row at a time through memcpy, fast in any build.
  std::vector<uint8_t> row(stride);
  // Here h is at least 1. For h=1, top equals bottom and nothing swaps; for h=4, rows 0↔3 and 1↔2
  // are exchanged.
  for (size_t top = 0, bottom = static_cast<size_t>(h) - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = rgba.data() + top * stride;
    uint8_t* b = rgba.data() + bottom * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

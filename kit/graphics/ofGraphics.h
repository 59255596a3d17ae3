// The kit's drawing calls: background and clearing, colour, blending, the matrix stack and basic shapes.
// Everything is drawn through the OpenGL ES 1.x subset (client vertex arrays, no immediate mode).
#pragma once
#include <cstdint>
#include <vector>

void ofBackground(int r, int g, int b, int a = 255);
void ofSetBackgroundAuto(bool automatic);
bool ofbClearBg();
float* ofBgColorPtr();
void ofClear(float r, float g, float b, float a = 0);

void ofViewport(float x = 0, float y = 0, float w = 0, float h = 0, bool invertY = true);
// A y-down pixel projection of the window: (0,0) top left.
void ofSetupScreen();

void ofSetColor(int r, int g, int b, int a = 255);
void ofSetColor(int gray);
void ofSetHexColor(int hexColor);
// The colour last set, 0-255 per channel (r, g, b, a).
const float* ofGetCurrentColor();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
void ofScale(float x, float y, float z = 1);
void ofRotate(float degrees, float ax, float ay, float az);
void ofRotate(float degrees);
void ofRotateZ(float degrees);

void ofFill();
void ofNoFill();
void ofSetCircleResolution(int resolution);
void ofSetLineWidth(float width);

void ofRect(float x, float y, float w, float h);
void ofCircle(float x, float y, float radius);
// A sector of the circle at (x, y): rim points at (x + r cos t, y - r sin t) for t from lowAngle to highAngle
// (counter-clockwise on screen). A negative radius therefore turns the sector half a turn. closed joins the rim
// to the centre (filled: a wedge); open, an outline is the arc alone. Angles in degrees unless radians.
void ofCircleSlice(float x, float y, float radius, float lowAngle, float highAngle, bool closed = true,
                   bool radians = false);
void ofEllipse(float x, float y, float w, float h);
void ofLine(float x1, float y1, float x2, float y2);

// Polygons: the vertices between begin and end are filled as one convex fan or outlined.
void ofBeginShape();
void ofVertex(float x, float y);
void ofEndShape(bool close = false);
// Starts another contour of the same shape. A filled shape of several contours is filled even-odd (holes stay
// open) where the frame buffer has a stencil; without one each contour is filled as its own fan.
void ofNextContour(bool close = false);

// Reads the frame buffer as RGBA rows from the top of the window down.
std::vector<uint8_t> ofReadScreenPixels(int x, int y, int w, int h);
// The same into a buffer the caller keeps: read every frame, a fresh one would cost more than the drawing.
void ofReadScreenPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba);

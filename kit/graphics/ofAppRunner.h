// The runner: binds one window and one application and starts the window's loop.
#pragma once
#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"

void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int screenMode);
// Takes ownership of the application; never returns once the window's loop runs.
void ofRunApp(ofBaseApp* app);
// Everything ofRunApp does before entering the loop; returns the application for the caller to drive.
ofPtr<ofBaseApp> ofPrepareApp(ofBaseApp* app);

ofBaseApp* ofGetAppPtr();
ofAppBaseWindow* ofGetWindowPtr();
void ofSetFrameRate(int targetRate);
float ofGetFrameRate();
int ofGetFrameNum();
int ofGetWidth();
int ofGetHeight();
void ofHideCursor();
void ofShowCursor();

// The runner: binds one window and one application and starts the window's loop.
#pragma once
#include "ofAppBaseWindow.h"
#include "ofBaseApp.h"
#include "ofEvents.h"

void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int screenMode);
// Takes ownership of the application; never returns once the window's loop runs.
void ofRunApp(ofBaseApp* app);
// Everything ofRunApp does before entering the loop; returns the application for the caller to drive.
ofPtr<ofBaseApp> ofPrepareApp(ofBaseApp* app);

// Each calls the running application's operation of the same name, then sends the core event.
void ofNotifySetup();
void ofNotifyUpdate();
void ofNotifyDraw();
void ofNotifyExit();

ofBaseApp* ofGetAppPtr();
void ofSetFrameRate(int targetRate);
int ofGetWidth();
int ofGetHeight();

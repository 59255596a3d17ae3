// The window's file-level state, shared by every window object, and the platform seams a test replaces.
#pragma once
#include <SDL/SDL.h>

#include <cstdint>

#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofEvents.h"

struct ofxWebOSWindowState {
  ofPtr<ofBaseApp> ofAppPtr;
  int nFrameCount = 0;
  int nFramesSinceWindowResized = 0;
  bool bEnableSetupScreen = true;
  bool bFrameRateSet = false;
  float frameRate = 60.0f;
  int millisForFrame = 0;
  double fps = 60.0;
  double lastFrameTime = 0.0;
  float timeNow = 0.0f, timeThen = 0.0f;
  int prevMillis = 0;
  int diffMillis = 0;
  int waitMillis = 0;
  int windowW = 0, windowH = 0;
  int requestedWidth = 0, requestedHeight = 0;
  bool bPaused = false;
  int lastTapTime = 0;
  SDL_Event Event{};
  SDL_Surface* Surface = nullptr;
  SDL_Joystick* accelerometer = nullptr;

  ofTouchEventArgs touchDownArgs, touchMoveArgs, touchUpArgs, touchDoubleTapArgs;
  ofKeyEventArgs keyDownArgs;

  // Platform seams: SDL's clock, sleep, events and buffer swap, and the process exit (nullptr: std::exit).
  Uint32 (*getTicks)() = SDL_GetTicks;
  int (*pollEvent)(SDL_Event*) = SDL_PollEvent;
  void (*delay)(Uint32) = SDL_Delay;
  void (*swapBuffers)() = SDL_GL_SwapBuffers;
  void (*exitProcess)(int) = nullptr;
};

ofxWebOSWindowState& ofxWebOSWindow();

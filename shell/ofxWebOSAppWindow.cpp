/*
 * Runs the app on the tablet through PDL and SDL 1.2: setupOpenGL opens the GL window, startApp
 * sends setup and a first update, and runOnePass then repeats events, drawing, buffer swap,
 * frame-rate estimate, pacing and update. All state lives in one global ofxWebOSWindowState, whose
 * getTicks, delay, pollEvent, swapBuffers and exitProcess are replaceable seams that every pass
 * calls through. Escape and a quit event end the process through endProcess.
 */
#include "ofxWebOSAppWindow.h"

#include <PDL.h>

#include <cstdio>
#include <cstdlib>

#include "ofAppRunner.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "displayLoss.h"
#include "ofxWebOSWindowState.h"

namespace {
constexpr int kDoubleTapMillis = 500;
constexpr int kEscape = 27;
constexpr Uint32 kInitVideoNoParachute = 0x100020;
// A hidden window's pass: short enough that SIGTERM's quit event and a map are seen at once, long enough that
// the loop rests.
constexpr Uint32 kRestMillis = 50;

ofxWebOSWindowState gState;

// A harness's exitProcess, when set, takes the place of std::exit.
void endProcess(int status) {
  if (gState.exitProcess)
    gState.exitProcess(status);
  else
    std::exit(status);
}

// Registered with atexit in setupOpenGL; atexit runs handlers in reverse order, so SDL_Quit runs
// before PDL_Quit.
void pdlQuitAtExit() { PDL_Quit(); }
void sdlQuitAtExit() { SDL_Quit(); }

// SDL 1.2 reports the finger in the device index; only the left button (finger 0's press) is a touch.
bool isTouchButton(const SDL_MouseButtonEvent& b) { return b.button == SDL_BUTTON_LEFT; }

void fillTouch(ofTouchEventArgs& args, int which, Uint16 x, Uint16 y) {
  args.id = which;
  args.x = static_cast<float>(x);
  args.y = static_cast<float>(y);
}

void failVideo(int w, int h) {
  std::fprintf(stderr, "Couldn't set %ix%i OpenGL video mode: %s\n", w, h, SDL_GetError());
  SDL_Quit();
  endProcess(2);
}
}  // namespace

ofxWebOSWindowState& ofxWebOSWindow() { return gState; }

// Every field returns to its default except the five seams, which survive from before the window
// was made.
ofxWebOSAppWindow::ofxWebOSAppWindow() {
  // A harness may have replaced the platform seams before constructing the window.
  ofxWebOSWindowState fresh;
  fresh.getTicks = gState.getTicks;
  fresh.delay = gState.delay;
  fresh.pollEvent = gState.pollEvent;
  fresh.swapBuffers = gState.swapBuffers;
  fresh.exitProcess = gState.exitProcess;
  gState = fresh;
}

ofxWebOSAppWindow::~ofxWebOSAppWindow() {}

void ofxWebOSAppWindow::setupOpenGL(int w, int h, int) {
  PDL_Init(0);
  std::atexit(pdlQuitAtExit);
  // Before SDL opens the display, so that one lost while the window is made is covered too.
  endAtOnceWhenTheDisplayGoes();
  // A failed start of SDL is the same failure as a video mode that cannot be set.
  if (SDL_Init(kInitVideoNoParachute) != 0) {
    failVideo(w, h);
    return;
  }
  // Registered only once SDL has started, so the exit handler never quits an SDL that never came
  // up.
  std::atexit(sdlQuitAtExit);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // On a desktop the native mode would be the whole desktop: open the tablet's size instead.
  SDL_WM_SetCaption("Zephlin", "Zephlin");
  // Depth 16 and double buffering apply to this mode; a null surface ends the process with status
  // 2.
  gState.Surface = SDL_SetVideoMode(w, h, 0, SDL_HWSURFACE | SDL_OPENGL);
  if (!gState.Surface) {
    failVideo(w, h);
    return;
  }
  gState.windowW = w;
  gState.windowH = h;
  // The first joystick, when SDL lists one, is taken as the accelerometer; otherwise it stays
  // null.
  gState.accelerometer = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
}

void ofxWebOSAppWindow::initializeWindow() {}

void ofxWebOSAppWindow::startApp(ofPtr<ofBaseApp> app) {
  SDL_EnableUNICODE(1);
  gState.ofAppPtr = app;
  if (gState.ofAppPtr) {
    // Setup and one update come before the first draw, so the first frame draws an updated app.
    ofNotifySetup();
    ofNotifyUpdate();
  }
}

void ofxWebOSAppWindow::runAppViaInfiniteLoop(ofPtr<ofBaseApp> app) {
  startApp(app);
  for (;;) runOnePass();
}

void ofxWebOSAppWindow::handleEvent(SDL_Event& event) {
  switch (event.type) {
    case SDL_ACTIVEEVENT:
      // Losing the app-active state pauses the loop; gaining it resumes drawing.
      if (event.active.state & SDL_APPACTIVE) gState.bPaused = event.active.gain == 0;
      break;
    case SDL_KEYDOWN:
      // Escape ends the process here and never reaches keyDownHandler or the app.
      if (event.key.keysym.sym == kEscape) {
        event.type = SDL_QUIT;
        exitApp();
      } else {
        keyDownHandler(event);
      }
      break;
    case SDL_MOUSEMOTION:
      // Motion with no button held is a hovering pointer, not a finger.
      if (event.motion.state & SDL_BUTTON(SDL_BUTTON_LEFT)) touchMoveHandler(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (isTouchButton(event.button)) touchDownHandler(event);
      break;
    case SDL_MOUSEBUTTONUP:
      if (isTouchButton(event.button)) touchUpHandler(event);
      break;
    // A quit event ends with status 0 without going through exitApp.
    case SDL_QUIT: endProcess(0); break;
    default: break;
  }
}

void ofxWebOSAppWindow::runOnePass() {
  while (gState.pollEvent(&gState.Event)) handleEvent(gState.Event);
  // Hidden or minimized: nothing is drawn, and the loop waits for the event that shows it again.
  if (gState.bPaused) {
    gState.delay(kRestMillis);
    return;
  }

  ofViewport(0, 0, static_cast<float>(gState.requestedWidth), static_cast<float>(gState.requestedHeight), true);
  float* bg = ofBgColorPtr();
  // Clears every frame when the background is automatic, and otherwise for the first three frames
  // (counts 0, 1 and 2).
  if (ofbClearBg() || gState.nFrameCount <= 2) {
    ofClear(bg[0] * 255.f, bg[1] * 255.f, bg[2] * 255.f, bg[3] * 255.f);
    // After the clear, colour writes leave the alpha channel alone.
    glColorMask(1, 1, 1, 0);
  }
  if (gState.bEnableSetupScreen) ofSetupScreen();
  if (gState.ofAppPtr) ofNotifyDraw();
  if (!ofbClearBg() && gState.nFramesSinceWindowResized <= 2)
    ofClear(bg[0] * 255.f, bg[1] * 255.f, bg[2] * 255.f, bg[3] * 255.f);
  gState.swapBuffers();

  // prevMillis is taken after pace, so the next pace measures the whole next pass: events, drawing
  // and swap.
  estimateFrameRate();
  pace();
  gState.prevMillis = static_cast<int>(gState.getTicks());
  gState.nFrameCount++;
  gState.nFramesSinceWindowResized++;
  // This update prepares what the next pass draws.
  if (gState.ofAppPtr) ofNotifyUpdate();
}

void ofxWebOSAppWindow::estimateFrameRate() {
  gState.timeNow = ofGetElapsedTimef();
  gState.lastFrameTime = gState.timeNow - gState.timeThen;
  // Intervals under 10 microseconds are skipped; they would give an enormous or infinite fps.
  if (gState.lastFrameTime > 0.00001) {
    gState.fps = 1.0 / gState.lastFrameTime;
    // Smoothed 90/10: at 60, a 20 ms frame (fps 50) gives 59.
    gState.frameRate =
        static_cast<float>(static_cast<double>(0.9f * gState.frameRate) + static_cast<double>(0.1f) * gState.fps);
  }
  gState.timeThen = gState.timeNow;
}

void ofxWebOSAppWindow::pace() {
  // The first pass and an unset rate run unpaced.
  if (gState.nFrameCount == 0 || !gState.bFrameRateSet) return;
  gState.diffMillis = static_cast<int>(gState.getTicks()) - gState.prevMillis;
  if (gState.diffMillis > gState.millisForFrame) {
    gState.delay(0);
  } else {
    // With 33 ms per frame and a 20 ms pass, waits 13 ms; over budget, the delay is 0.
    gState.waitMillis = gState.millisForFrame - gState.diffMillis;
    gState.delay(static_cast<Uint32>(gState.waitMillis));
  }
}

void ofxWebOSAppWindow::setFrameRate(float fps) {
  // 0 turns pacing off and keeps the last frameRate.
  if (fps == 0) {
    gState.bFrameRateSet = false;
    return;
  }
  gState.frameRate = fps;
  gState.bFrameRateSet = true;
  // Truncated: 30 fps gives 33 ms, 60 gives 16.
  gState.millisForFrame = static_cast<int>((1.0f / fps) * 1000.0f);
}

void ofxWebOSAppWindow::touchDownHandler(SDL_Event& event) {
  // Touches before the first pass has finished are dropped.
  if (gState.nFrameCount == 0) return;
  fillTouch(gState.touchDownArgs, event.button.which, event.button.x, event.button.y);
  ofNotifyEvent(ofEvents().touchDown, gState.touchDownArgs);
}

void ofxWebOSAppWindow::touchMoveHandler(SDL_Event& event) {
  if (gState.nFrameCount == 0) return;
  fillTouch(gState.touchMoveArgs, event.motion.which, event.motion.x, event.motion.y);
  ofNotifyEvent(ofEvents().touchMoved, gState.touchMoveArgs);
}

void ofxWebOSAppWindow::touchUpHandler(SDL_Event& event) {
  if (gState.nFrameCount == 0) return;
  fillTouch(gState.touchUpArgs, event.button.which, event.button.x, event.button.y);
  ofNotifyEvent(ofEvents().touchUp, gState.touchUpArgs);

  // Only finger 0 counts towards double taps.
  if (event.button.which != 0) return;
  int now = static_cast<int>(ofGetElapsedTimeMillis());
  // Ups at 1000 and 1300 ms are 300 apart, under 500: a double tap follows the second touchUp.
  // Resetting lastTapTime makes a third up start a new pair instead of pairing with the second.
  if (now - gState.lastTapTime < kDoubleTapMillis) {
    touchDoubleTapHandler(event);
    gState.lastTapTime = 0;
  } else {
    gState.lastTapTime = static_cast<int>(ofGetElapsedTimeMillis());
  }
}

void ofxWebOSAppWindow::touchDoubleTapHandler(SDL_Event& event) {
  if (gState.nFrameCount == 0) return;
  fillTouch(gState.touchDoubleTapArgs, event.button.which, event.button.x, event.button.y);
  ofNotifyEvent(ofEvents().touchDoubleTap, gState.touchDoubleTapArgs);
}

void ofxWebOSAppWindow::keyDownHandler(SDL_Event& event) {
  int key = event.key.keysym.sym;
  // The app hears the key before the keyPressed event's listeners.
  if (gState.ofAppPtr) gState.ofAppPtr->keyPressed(key);
  gState.keyDownArgs.key = key;
  ofNotifyEvent(ofEvents().keyPressed, gState.keyDownArgs);
  if (key == kEscape) exitApp();
}

void ofxWebOSAppWindow::exitApp() {
  ofLog(OF_LOG_VERBOSE, "SDL OF app is being terminated!");
  // PDL and SDL are shut down before endProcess, whichever exit it takes.
  PDL_Quit();
  SDL_Quit();
  endProcess(0);
}

void ofxWebOSAppWindow::hideCursor() { SDL_ShowCursor(0); }
void ofxWebOSAppWindow::showCursor() { SDL_ShowCursor(1); }
void ofxWebOSAppWindow::setWindowPosition(int, int) {}
// Only the viewport each pass sets follows this; the SDL window keeps the size it opened with.
void ofxWebOSAppWindow::setWindowShape(int w, int h) {
  gState.requestedWidth = w;
  gState.requestedHeight = h;
}
int ofxWebOSAppWindow::getFrameNum() { return gState.nFrameCount; }
float ofxWebOSAppWindow::getFrameRate() { return gState.frameRate; }
double ofxWebOSAppWindow::getLastFrameTime() { return gState.lastFrameTime; }
ofPoint ofxWebOSAppWindow::getWindowPosition() { return ofPoint(0, 0); }
// The size setupOpenGL opened, not the shape requested later.
ofPoint ofxWebOSAppWindow::getWindowSize() {
  return ofPoint(static_cast<float>(gState.windowW), static_cast<float>(gState.windowH), 0);
}
ofPoint ofxWebOSAppWindow::getScreenSize() {
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  // A zero point when SDL has no video info.
  if (!info) return ofPoint();
  return ofPoint(static_cast<float>(info->current_w), static_cast<float>(info->current_h), 0);
}
int ofxWebOSAppWindow::getWidth() { return gState.windowW; }
int ofxWebOSAppWindow::getHeight() { return gState.windowH; }
void ofxWebOSAppWindow::setWindowTitle(std::string) {}
int ofxWebOSAppWindow::getWindowMode() { return OF_WINDOW; }
void ofxWebOSAppWindow::enableSetupScreen() { gState.bEnableSetupScreen = true; }
void ofxWebOSAppWindow::disableSetupScreen() { gState.bEnableSetupScreen = false; }

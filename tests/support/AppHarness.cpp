/*
 * Runs the real application headless in this process through hooks on the window's shared state.
 * start installs a clock (the steady clock plus skipped time, or a held value), a swap hook that
 * copies the frame back before presenting it, and optionally a delay that does nothing. It then
 * opens the window and starts the app in a private data folder. Input helpers push real events
 * into SDL's queue, and the window's next runOnePass takes them, so each press, move or key needs
 * frames() after it before it has any effect. All state lives in file-scope globals shared by the
 * singleton and the hooks, which is why start may run only once per process.
 */
#include "AppHarness.h"

#include <SDL/SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxWebOSAppWindow.h"
#include "ofxWebOSWindowState.h"
#include "testApp.h"
#include "viewMenu.h"
#include "zephlinController.h"

#ifndef ZEPHLIN_SOURCE_DIR
#error "ZEPHLIN_SOURCE_DIR must name the project root"
#endif

namespace {
// Set once by start; get throws while it is null.
AppHarness* gHarness = nullptr;
ofxWebOSAppWindow* gWindow = nullptr;
// Replaced at every swap while gCapture holds, so frame() and saveFrame see the last presented
// frame.
Pixels gLastFrame;
bool gCapture = true;
// Grows by skipTime and is added to every clock reading that is not held.
uint64_t gSkippedMicros = 0;
bool gClockHeld = false;
uint64_t gHeldMicros = 0;

// A held clock returns one value, so every reading between doubleTap's two taps is the same;
// otherwise skipTime(700) adds 700000 µs to the steady clock.
uint64_t clockMicros() {
  if (gClockHeld) return gHeldMicros;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + gSkippedMicros;
}
std::chrono::steady_clock::time_point gLastSwap;

// Reads back before the swap because the back buffer's contents are undefined once it has been
// presented.
void captureAndSwap() {
  if (gCapture) gLastFrame.readScreen(ofGetWidth(), ofGetHeight());
  SDL_GL_SwapBuffers();
  gLastSwap = std::chrono::steady_clock::now();
}

// Installed as the pacing delay when not realTime, so frames run as fast as they can be drawn.
void noDelay(Uint32) {}

// The state field is set to match the type, pressed for a button down and released for an up, the
// way SDL fills it.
void pushButton(Uint8 type, int x, int y, int which, int button) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.which = static_cast<Uint8>(which);
  e.button.button = static_cast<Uint8>(button);
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<Uint16>(x);
  e.button.y = static_cast<Uint16>(y);
  SDL_PushEvent(&e);
}
// The shipped data folder seen through links, with a working folder xml/ of this process's own: downloads
// land there, so test programs that load from the data API can run side by side. Removed at exit (the links,
// never what they point to).
std::string privateDataFolder() {
  namespace fs = std::filesystem;
  const fs::path shipped = fs::path(ZEPHLIN_SOURCE_DIR) / "bin/data";
  std::string pattern = (fs::temp_directory_path() / "zephlin-app-XXXXXX").string();
  // If no temporary folder can be made, the shipped folder itself is the data root, and downloads
  // then land in it.
  if (!mkdtemp(pattern.data())) return shipped.string() + "/";
  // Static because the atexit handler must be a captureless lambda that can still reach the path.
  static const fs::path root = pattern;
  std::error_code ec;
  // xml is a real folder, not a link, so what is written into it stays in this process's folder;
  // only its entries link back. Errors go into ec and are not checked.
  fs::create_directory(root / "xml", ec);
  for (const fs::directory_entry& e : fs::directory_iterator(shipped, ec))
    if (e.path().filename() != "xml") fs::create_directory_symlink(e.path(), root / e.path().filename(), ec);
  for (const fs::directory_entry& e : fs::directory_iterator(shipped / "xml", ec)) {
    if (e.is_directory())
      fs::create_directory_symlink(e.path(), root / "xml" / e.path().filename(), ec);
    else
      fs::create_symlink(e.path(), root / "xml" / e.path().filename(), ec);
  }
  std::atexit([] {
    std::error_code ignored;
    // remove_all deletes the links themselves, never the files and folders they point to.
    fs::remove_all(root, ignored);
  });
  return root.string() + "/";
}
}  // namespace

std::string projectRoot() { return ZEPHLIN_SOURCE_DIR; }

std::string artifactsDir() {
  std::string dir = projectRoot() + "/artifacts";
  // mkdir's failure when the folder already exists is ignored.
  mkdir(dir.c_str(), 0755);
  return dir;
}

AppHarness& AppHarness::start(ofBaseApp* app, bool realTime) {
  if (gHarness) throw std::logic_error("AppHarness::start called twice in one process");
  // The last argument 0 means a SDL_VIDEODRIVER already set in the environment wins.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The data root and the clock are set before startApp, because the app's setup runs inside it
  // and already loads data and reads time.
  ofSetDataPathRoot(privateDataFolder());
  ofSetClockSource(clockMicros);
  ofxWebOSWindowState& state = ofxWebOSWindow();
  state.swapBuffers = captureAndSwap;
  if (!realTime) state.delay = noDelay;
  gWindow = new ofxWebOSAppWindow();
  ofSetupOpenGL(gWindow, 1024, 768, OF_WINDOW);
  // A null app means a new testApp; either way ownership passes to the ofPtr.
  ofPtr<ofBaseApp> owned = ofPrepareApp(app ? app : new testApp());
  gHarness = new AppHarness();
  gWindow->startApp(owned);
  return *gHarness;
}

AppHarness& AppHarness::get() {
  if (!gHarness) throw std::logic_error("AppHarness::start has not run");
  return *gHarness;
}

void AppHarness::frames(int n) {
  for (int i = 0; i < n; ++i) gWindow->runOnePass();
}

void AppHarness::skipTime(int millis) { gSkippedMicros += static_cast<uint64_t>(millis) * 1000; }

// Skipping 700 ms puts this tap outside the 500 ms window in which two finger-0 releases make a
// double tap.
void AppHarness::tapAlone(int x, int y) {
  skipTime(700);
  tap(x, y);
}

void AppHarness::doubleTap(int x, int y) {
  skipTime(700);
  // With the clock held, both releases fall at the same instant, 0 ms apart, however long the four
  // passes take; the real clock resumes afterwards.
  gHeldMicros = clockMicros();
  gClockHeld = true;
  tap(x, y);
  tap(x, y);
  gClockHeld = false;
}

bool AppHarness::showSubView(viewMenu& menu, int id, int settle) {
  // Taps the centre of the button's rectangle, e.g. x 100 and width 64 give x 132.
  const ofRectangle r = menu.getButtons().at(id).getRect();
  tapAlone(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  frames(settle);
  return zephlinController::getInstance()->getSubView() == id;
}

// Checks the predicate before each pass and once more after the last, so maxFrames 0 only checks
// it.
bool AppHarness::framesUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    gWindow->runOnePass();
  }
  return done();
}

std::chrono::steady_clock::time_point AppHarness::lastSwap() const { return gLastSwap; }

int AppHarness::frameCount() const { return ofxWebOSWindow().nFrameCount; }

void AppHarness::press(int x, int y, int which, int button) { pushButton(SDL_MOUSEBUTTONDOWN, x, y, which, button); }
void AppHarness::release(int x, int y, int which, int button) { pushButton(SDL_MOUSEBUTTONUP, x, y, which, button); }

void AppHarness::move(int x, int y, int which, bool held) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = static_cast<Uint8>(which);
  e.motion.state = held ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0;
  e.motion.x = static_cast<Uint16>(x);
  e.motion.y = static_cast<Uint16>(y);
  SDL_PushEvent(&e);
}

// Down and up go in separate passes so the window handles them in different frames.
void AppHarness::tap(int x, int y, int which) {
  press(x, y, which);
  frames(1);
  release(x, y, which);
  frames(1);
}

void AppHarness::drag(int x0, int y0, int x1, int y1, int steps) {
  press(x0, y0);
  frames(1);
  for (int i = 1; i <= steps; ++i) {
    // Integer steps that end exactly on (x1, y1): from x 0 to 100 in 8 steps gives 12, 25, 37 and
    // so on up to 100.
    move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    frames(1);
  }
  release(x1, y1);
  frames(1);
}

// Pushes only a key down, with no matching key up.
void AppHarness::key(int sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = static_cast<SDLKey>(sym);
  SDL_PushEvent(&e);
}

const Pixels& AppHarness::frame() const { return gLastFrame; }
void AppHarness::setCapture(bool on) { gCapture = on; }

// Reads the screen as it is now rather than the copy taken at the last swap.
Pixels AppHarness::grabNow() const {
  return Pixels(ofGetWidth(), ofGetHeight(), ofReadScreenPixels(0, 0, ofGetWidth(), ofGetHeight()));
}

std::string AppHarness::saveFrame(const std::string& name) const {
  // Writes gLastFrame, the copy taken at the last swap, not the current screen.
  std::string path = artifactsDir() + "/" + name + ".png";
  gLastFrame.savePng(path);
  return path;
}

ofBaseApp* AppHarness::app() const { return ofGetAppPtr(); }

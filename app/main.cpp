// Program entry: the tablet's window, the kit's runner and the application object.
#include "baseURLOverride.h"
#include "ofAppRunner.h"
#include "ofxWebOSAppWindow.h"
#include "testApp.h"

int main() {
  // Before any loader runs: a run may fetch from a data API of its own (the end-to-end tests start one each).
  baseURLOverride::applyEnvironment();
  // The libraries, the window and the software renderer take a fifth of a second to start: the pictures
  // decode meanwhile.
  testApp::decodeAhead();
  ofxWebOSAppWindow window;
  ofSetupOpenGL(&window, 1024, 768, OF_WINDOW);
  ofRunApp(new testApp());
  return 0;
}

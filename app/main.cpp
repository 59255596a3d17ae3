// Program entry: the tablet's window, the kit's runner and the application object.
#include "ofAppRunner.h"
#include "ofxWebOSAppWindow.h"
#include "testApp.h"

int main() {
  // The libraries, the window and the software renderer take a fifth of a second to start: the pictures
  // decode meanwhile.
  testApp::decodeAhead();
  ofxWebOSAppWindow window;
  ofSetupOpenGL(&window, 1024, 768, OF_WINDOW);
  ofRunApp(new testApp());
  return 0;
}

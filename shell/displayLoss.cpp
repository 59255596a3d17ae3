#include "displayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {
int displayWentAway(Display*) {
  // Nothing here may touch the connection or run the exit handlers: write and _exit only.
  static const char kMessage[] = "zephlin: the display went away; ending\n";
  ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  static_cast<void>(written);
  _exit(1);
}
}  // namespace

void endAtOnceWhenTheDisplayGoes() { XSetIOErrorHandler(displayWentAway); }

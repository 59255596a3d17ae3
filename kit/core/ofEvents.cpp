#include "ofEvents.h"

ofCoreEvents& ofEvents() {
  // Never destroyed: exit handlers still send the exit event after static destruction has begun.
  static ofCoreEvents* events = new ofCoreEvents();
  return *events;
}

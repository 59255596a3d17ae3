// One running tween: eases a float property from a begin to an end value after a delay, counted either in
// update frames or in seconds of the kit's clock. The engine (Tweenzor) owns and advances every Tween.
#pragma once

class Tween {
 public:
  enum Clock { FRAMES, SECONDS };

  // Writes begin at once. delay and duration are frames (FRAMES) or seconds (SECONDS); startTime is the
  // kit's elapsed seconds at the add (only SECONDS reads it). Negative delay or duration count as 0.
  Tween(float* property, float begin, float end, float delay, float duration, int easing, float p, float a, Clock clock,
        float startTime);

  // One engine update at kit time now (seconds). Writes begin while the delay lasts, then the eased value,
  // and end exactly once delay + duration has passed. Returns true when the end value has been written.
  bool step(float now);

  float* getProperty() const { return property; }
  float getBegin() const { return begin; }
  float getEnd() const { return end; }
  float getDelay() const { return delay; }
  float getDuration() const { return duration; }
  int getEasing() const { return easing; }
  Clock getClock() const { return clock; }
  // Frames stepped (FRAMES) or seconds since the add (SECONDS) at the last step.
  bool isComplete() const { return complete; }
  // True when the property no longer holds the value this tween wrote last: someone else wrote it, or its
  // memory was released and reused. Only meaningful before the next step.
  bool wasOverwritten() const;

 private:
  // Value at the given elapsed frames or seconds since the add.
  float valueAt(float at) const;
  void write(float value);

  float* property;
  float begin, end, delay, duration;
  int easing;
  float p, a;
  Clock clock;
  float startTime;
  float elapsed = 0;
  float lastWritten = 0;
  bool complete = false;
};

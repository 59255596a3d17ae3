/*
 * Keeps every running tween in one map keyed by its property's address. Because of this, a new add
 * on the same float replaces the old tween, and all the tweens within an address range can be
 * erased together. add and addSeconds both pass through start, which checks the input, lets the
 * Tween constructor write begin, and keeps the tween only when it is not already complete. update
 * steps the tweens in address order, warns when the write check sees a foreign write, and erases
 * each tween that has finished.
 */
#include "Tweenzor.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "ofLog.h"
#include "ofUtils.h"

namespace {
struct Engine {
  // Keyed by address so that the tweens of one object or one array form one range.
  std::map<std::uintptr_t, Tween> tweens;
#ifdef NDEBUG
  bool writeCheck = false;
#else
  bool writeCheck = true;
#endif
};

// Never destroyed: animated objects with static storage may remove their tweens at exit.
Engine& engine() {
  static Engine* e = new Engine();
  return *e;
}

std::uintptr_t keyOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

void start(float* property, float begin, float end, float delay, float duration, int easing, float p, float a,
           Tween::Clock clock) {
  if (property == nullptr) {
    ofLog(OF_LOG_ERROR, "Tweenzor: tween on a null property ignored; pass the address of the float to animate");
    return;
  }
  if (!TweenEasing::isKnown(easing)) {
    char text[160];
    std::snprintf(text, sizeof text, "Tweenzor: unknown easing type %d, easing linearly; use 0 to %d", easing,
                  EASE_TYPE_COUNT - 1);
    ofLog(OF_LOG_WARNING, text);
  }
  Engine& e = engine();
  std::uintptr_t key = keyOf(property);
  // Erasing first makes the new tween replace any older one on this property.
  e.tweens.erase(key);
  // Frame tweens count their own steps and never read startTime.
  float now = clock == Tween::SECONDS ? ofGetElapsedTimef() : 0.0f;
  Tween tween(property, begin, end, delay, duration, easing, p, a, clock, now);
  // With zero delay and duration the constructor has already written end, so nothing is kept and
  // getNumTweens does not count it.
  if (!tween.isComplete()) e.tweens.emplace(key, tween);
}
}  // namespace

// Only forces the engine into existence; an earlier add may already have created it.
void Tweenzor::init() { engine(); }

void Tweenzor::update() {
  Engine& e = engine();
  if (e.tweens.empty()) return;
  float now = ofGetElapsedTimef();
  for (auto it = e.tweens.begin(); it != e.tweens.end();) {
    Tween& tween = it->second;
    // The check runs before step, while the property should still hold the previous frame's write.
    if (e.writeCheck && tween.wasOverwritten()) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "Tweenzor: the float at %p changed under its running tween (released or written elsewhere); "
                    "call Tweenzor::removeTweens before releasing or setting it",
                    static_cast<void*>(tween.getProperty()));
      ofLog(OF_LOG_WARNING, text);
    }
    if (tween.step(now)) {
      // erase returns the next entry, so the loop stays valid while it removes.
      it = e.tweens.erase(it);
    } else {
      ++it;
    }
  }
}

void Tweenzor::add(float* property, float begin, float end, int delayFrames, int durationFrames, int easing, float p,
                   float a) {
  start(property, begin, end, static_cast<float>(delayFrames), static_cast<float>(durationFrames), easing, p, a,
        Tween::FRAMES);
}

void Tweenzor::addSeconds(float* property, float begin, float end, float delaySeconds, float durationSeconds,
                          int easing, float p, float a) {
  start(property, begin, end, delaySeconds, durationSeconds, easing, p, a, Tween::SECONDS);
}

void Tweenzor::removeTweens(float* property) { engine().tweens.erase(keyOf(property)); }

void Tweenzor::removeTweensIn(const void* begin, std::size_t bytes) {
  auto& tweens = engine().tweens;
  std::uintptr_t from = keyOf(begin);
  // Map order makes the keys from begin up to, but not including, begin + bytes one contiguous
  // range. For a 16-byte object at address 4096, this removes the tweens at 4096 through 4111.
  tweens.erase(tweens.lower_bound(from), tweens.lower_bound(from + bytes));
}

void Tweenzor::removeAllTweens() { engine().tweens.clear(); }

const Tween* Tweenzor::getTween(const float* property) {
  auto& tweens = engine().tweens;
  auto it = tweens.find(keyOf(property));
  // Points into the map's node, so it stays valid until that entry is erased.
  return it == tweens.end() ? nullptr : &it->second;
}

int Tweenzor::getNumTweens() { return static_cast<int>(engine().tweens.size()); }

void Tweenzor::setWriteCheck(bool on) { engine().writeCheck = on; }

bool Tweenzor::getWriteCheck() { return engine().writeCheck; }

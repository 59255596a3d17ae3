/*
 * Brings the shared game circle to the screen's middle, 25 pixels above centre, at full size and
 * unrotated (tween duration 10). It shows all events and forwards update and draw to it.
 */
#include "singleGameViewNormal.h"

#include <cstdio>

#include "Tweenzor.h"
#include "gameCircleVis.h"
#include "ofAppRunner.h"

void singleGameViewNormal::setup() { circle = gameCircleVis::getInstance(); }

void singleGameViewNormal::activate() {
  Tweenzor::add(&circle->x, circle->x, static_cast<float>(ofGetWidth() / 2), 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->y, circle->y, static_cast<float>(ofGetHeight() / 2 - 25), 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->scale, circle->scale, 1.0f, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->rotation, circle->rotation, 0.0f, 0, 10, EASE_OUT_EXPO);
  circle->setcurView(gameCircleVis::modeAll, "", "");
  circle->activate();
  std::printf("Single Game View Normal Activated!\n");
  std::fflush(stdout);
}

void singleGameViewNormal::update() { circle->update(); }

void singleGameViewNormal::draw() { circle->draw(); }

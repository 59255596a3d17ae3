#include "teamBubble.h"

#include <cmath>

bool teamBubble::radiusDiffers(float wanted, float held) { return std::fabs(wanted - held) > kRadiusTolerance; }

void teamBubble::update(float r) {
  if (selected)
    putToSleep();
  else
    wakeUp();
  // A held bubble is pinned to the finger; at its own weight the heap would push it a bubble's width off the
  // finger in one step. Much heavier, it pushes the others aside instead.
  const float wanted = selected ? density * kHeldWeight : density;
  if (radiusDiffers(r, getRadius()) || getDensity() != wanted) {
    const float own = density;
    density = wanted;
    setRadius(r);
    density = own;
  }
  x = getX();
  y = getY();
  radius = static_cast<int>(getRadius());
}

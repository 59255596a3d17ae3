// Top-level view that stands in until its screen is built: it shows nothing, but takes its sub-view change as a
// loaded view would, so that touches reach the main menu and the user can go back.
#pragma once
#include "baseView.h"
#include "zephlinController.h"

class selectASeason : public baseView {
 public:
  void update() override { zephlinController::getInstance()->getSubViewChanged(true); }
};

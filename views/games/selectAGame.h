// Top-level view (placeholder until its screen lands).
#pragma once
#include "baseView.h"

class selectAGame : public baseView {};

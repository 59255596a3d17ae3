// Top-level view (placeholder until its screen lands).
#pragma once
#include "baseView.h"

class selectATeam : public baseView {};

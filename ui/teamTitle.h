// The team badge in the top left corner of the season, game and single-game screens.
#pragma once
#include "teamData.h"

class imageManager;
class fontManager;

class teamTitle {
 public:
  void setup();
  // Keeps a pointer: the record belongs to its loader and must outlive the badge's use of it.
  void setTeam(teamData& team);
  void draw();
  const teamData* getTeam() const { return team; }

 private:
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  teamData* team = nullptr;
};

// Loader of a team's seasons: fetches the team's document on its own thread into the team's
// names and colours and one season record per season; keeps the current-season cursor.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "loaderRequest.h"
#include "ofThread.h"
#include "ofxXmlSettings.h"
#include "season.h"
#include "teamData.h"

class zephlinController;

class selectASeasonData : public ofThread {
 public:
  static selectASeasonData* getInstance();

  // Reads the team id from the controller now; a request made while a pass runs is served next.
  void loadData();
  bool getDataLoaded();
  bool getLoadError();

  int getNumSeasons();
  int getCurSeason();
  // 0 <= n < getNumSeasons(): moves the cursor and raises the changed flag (also for the same
  // index); otherwise prints "Season out of range!" and changes nothing.
  void setCurSeason(int n);
  // True once after setCurSeason; reading clears it.
  bool getCurSeasonChanged();
  // The season at the cursor, or a season of defaults (year -1) when there is none.
  const season& currentSeason();

  // The attribute read for a statistics index (0 to 29), as in the document.
  static const char* statAttribute(int index);

  // Loader thread only (public for the document tests).
  bool loadXML();
  void createSeasons();

  ofxXmlSettings seasonsXML;
  // Read by the views only while getDataLoaded() is true.
  teamData team;
  std::vector<season> seasons;

 protected:
  void threadedFunction() override;

 private:
  selectASeasonData();
  static selectASeasonData* pselectASeasonData;

  int curSeason = 0;
  bool seasonChanged = false;
  std::atomic<bool> dataLoaded;
  std::atomic<bool> loadError;
  zephlinController* controller;
  loaderRequest request;
  std::string passKey;
};

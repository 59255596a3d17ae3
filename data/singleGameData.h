// Loader of one game: fetches the game's document on its own thread into its date, both teams with
// their display colours, the runs and the play-by-play; keeps the document for the box score and
// owns the replay cursor.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "event.h"
#include "gameDate.h"
#include "loaderRequest.h"
#include "ofThread.h"
#include "ofxXmlSettings.h"
#include "playerData.h"
#include "teamData.h"

class zephlinController;

class singleGameData : public ofThread {
 public:
  static singleGameData* getInstance();

  // Reads game id and team id from the controller now and puts the replay cursor back to 0.
  void loadData();
  bool getDataLoaded();
  bool getLoadError();

  // One box-score list: home (non-zero) or away, pitching (non-zero) or batting. Walks the kept
  // document; empty when anything on the way is missing.
  std::vector<playerData> getPlayers(int home, int pitching);

  // Moves the cursor to an index of the event list other than the current one and raises the flag.
  void setCurReplayEvent(int index);
  void increaseCurReplayEvent();
  void decreaseCurReplayEvent();
  int getCurReplayEvent();
  int getTotalReplayEvents();
  // True once after setCurReplayEvent moved the cursor; reading clears it.
  bool curReplayEventChanged();
  // The event at the cursor, or an event of defaults when there is none.
  const event& currentEvent();

  // Loader thread only (public for the document tests).
  bool loadXML();
  void getGameData();
  void getEvents();

  // Read by the views only while getDataLoaded() is true.
  std::vector<event> events;
  teamData home;
  teamData away;
  int awayDisplayColor = 0;
  int homeDisplayColor = 0;
  int awayRuns = -1;
  int homeRuns = -1;
  gameDate date;

  ofxXmlSettings gameXML;

 protected:
  void threadedFunction() override;

 private:
  singleGameData();
  static singleGameData* psingleGameData;

  void fillTeam(teamData& t, bool present);
  void readHalf(int half, int inning);

  std::atomic<bool> dataLoaded;
  std::atomic<bool> loadError;
  int curReplayEvent = 0;
  bool replayEventChanged = false;
  zephlinController* controller;
  loaderRequest request;
  std::string passKey;
  std::string passTeamID;
};

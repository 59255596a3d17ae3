// Loader of a season's games: fetches the team's season schedule on its own thread, then opens the
// shipped standings file of that year and answers standings questions for the selected game's day.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "gameOverview.h"
#include "loaderRequest.h"
#include "ofThread.h"
#include "ofxXmlSettings.h"
#include "rank.h"
#include "teamData.h"

class zephlinController;

class selectAGameData : public ofThread {
 public:
  static selectAGameData* getInstance();

  // Reads team id and year from the controller now; a request made while a pass runs is served next.
  void loadData();
  // False while the loader's thread still runs, else the loaded flag.
  bool getDataLoaded();
  bool getLoadError();

  // No range check and no change flag, as the game cards and the timeline pass valid indexes.
  void setCurGame(int index);
  int getCurGame();
  int getNumGames();
  // The game at the cursor, or a game of defaults when the cursor designates none.
  const gameOverview& currentGame();

  std::vector<rank> getDivisionStandings();
  std::vector<rank> getLeagueStandings();
  // The list of the selected game's day (a playoff game: the last regular-season game's day);
  // an empty division code gives the whole league's list. Empty when anything on the way is missing.
  std::vector<rank> getStandings(std::string leagueCode, std::string divisionCode);

  // Loader thread only (public for the document tests).
  bool loadXML();
  void createGames();
  bool loadStandings();
  void checkForDivisions();

  // Read by the views only while getDataLoaded() is true.
  teamData team;
  int year = 0;
  int regularSeasonGames = 0;
  std::string league;
  std::string division;
  bool divisionsAvailable = false;
  std::vector<gameOverview> games;

  ofxXmlSettings gamesXML;
  ofxXmlSettings standingsXML;

 protected:
  void threadedFunction() override;

 private:
  selectAGameData();
  static selectAGameData* pselectAGameData;

  // Which file a standings reader holds: the same path, unchanged since it was read, holds the same standings.
  struct fileStamp {
    std::string path;
    long long size = -1, mtimeNanos = 0, inode = 0, device = 0;
    bool operator==(const fileStamp& o) const {
      return path == o.path && size == o.size && mtimeNanos == o.mtimeNanos && inode == o.inode && device == o.device;
    }
  };
  static std::string standingsFile(int forYear);
  // Empty (size -1) when the file cannot be seen.
  static fileStamp stampOf(const std::string& file);
  // The pass's standings step: the reader already holding the schedule's year, or the one read beside the
  // download, or a fresh read; true when the standings are in standingsXML.
  bool takeStandings();

  // standingsXML holds the file of this stamp (an empty one when it holds nothing known).
  fileStamp heldStandings;
  // Read on a helper thread while the schedule downloads: the asked year's standings.
  ofxXmlSettings aheadXML;
  fileStamp aheadStandings;
  bool aheadLoaded = false;

  std::atomic<bool> dataLoaded;
  std::atomic<bool> loadError;
  int curGame = 0;
  zephlinController* controller;
  loaderRequest request;
  std::string passKey;
};

// Loader of the team list: reads the shipped "xml/teams.xml" on its own thread into team records
// with their map positions.
#pragma once
#include <atomic>
#include <vector>

#include "loaderRequest.h"
#include "ofThread.h"
#include "ofxXmlSettings.h"
#include "team.h"

class selectATeamData : public ofThread {
 public:
  static selectATeamData* getInstance();

  void loadData();
  bool getDataLoaded();
  bool getLoadError();

  // Loader thread only (public for the document tests).
  bool loadXML();
  void createTeams();
  static void setMapPos(team& record);

  ofxXmlSettings teamsXML;
  // Read by the views only while getDataLoaded() is true.
  std::vector<team> teams;

 protected:
  void threadedFunction() override;

 private:
  selectATeamData();
  static selectATeamData* pselectATeamData;

  std::atomic<bool> dataLoaded;
  std::atomic<bool> loadError;
  loaderRequest request;
};

// One game of a season's schedule as the game screens show it; defaults are the document's.
#pragma once
#include <string>

// Each default stands for a field the document lacked: -1 for numbers and a text naming the
// missing field for strings. playoffgame defaults to true, and playoffSeriesWin is the text
// "false" rather than a bool.
struct gameOverview {
  int date = -1;
  int month = -1;
  int day = -1;
  int starttime = -1;
  std::string id = "Couldn't get Game id!";
  std::string monthtext = "Month Text not found!";
  std::string daytext = "Day Text not found!";
  std::string dayofweek = "Day of Week not Found!";
  std::string homeaway = "Home Away not found";
  std::string parklocation = "Park Location not found";
  std::string parkname = "Park Name not found";
  bool playoffgame = true;
  std::string opponentid = "OPPONENT ID NOT FOUND";
  std::string opponentlocation = "OPPONENT LOCATION NOT FOUND";
  std::string opponentname = "OPPONENT NAME NOT FOUND";
  int homescore = -1;
  int awayscore = -1;
  std::string result = "Game Result not found";
  int wins = -1;
  int losses = -1;
  int leaguerank = -1;
  int divisionrank = -1;
  std::string playoffSeriesWin = "false";
};

// Everything the documents are made from, read once into memory: clubs by identity, team seasons with
// their statistics and series, every game with its record and ranks, parks and players.
#pragma once

#include "ClubTable.h"
#include "DataCache.h"
#include "InputFaults.h"
#include "InputRecord.h"

class CsvTable;

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BaseballData {
 public:
  // The statistics of a season, in the order of the team-seasons document's attributes.
  enum Stat {
    W,
    L,
    R,
    AB,
    BA,
    OBP,
    H,
    DBL,
    TPL,
    HR,
    BB,
    SB,
    CS,
    SO,
    HBP,
    SF,
    RA,
    ER,
    ERA,
    CG,
    SHO,
    SV,
    IPouts,
    HA,
    HRA,
    BBA,
    E,
    DP,
    FP,
    StatCount
  };
  static const char* statName(int stat);

  // Where a game was played: the regular season or one of the post-season rounds.
  enum Kind : uint8_t { Regular, DivisionSeries, LeagueSeries, WorldSeries, WildCard };
  // Series a game or a season won.
  enum Series : uint8_t { NoSeries = 0, DS = 1, LS = 2, WS = 4 };

  struct Club {
    std::string code;
    std::string location, nickname;
    std::string primaryHex, primaryName, secondaryHex, secondaryName;
    bool listed = false;       // in the shipped team list
    std::vector<int> seasons;  // team seasons, by year
  };

  struct TeamSeason {
    int club = -1;
    int year = 0;
    std::string retro;     // Retrosheet code of that season, e.g. "ANA" for the 2005 Angels
    std::string league;    // "AL", "NL", "AA", ...
    std::string division;  // "E", "C", "W"; empty before divisions
    std::string location, nickname;
    std::array<double, StatCount> stats;  // NaN where the data has no value
    std::array<double, StatCount> comparison;
    uint8_t seriesWon = NoSeries;
    std::vector<int> games;  // regular-season games in order, then the post-season ones
    int regularGames = 0;
    bool fromDatabank = false;  // stats from the Databank, else totalled from the game logs
  };

  struct Game {
    int date = 0;           // yyyymmdd
    char number = '0';      // game of the day: 0 single, 1-3 double/triple header, A/B
    uint8_t dayOfWeek = 0;  // 0 Sunday
    Kind kind = Regular;
    char forfeit = 0;        // 'V', 'H' or 'T' as the game log gives it
    int team[2] = {-1, -1};  // team seasons: 0 visitors, 1 home
    int runs[2] = {0, 0};
    int park = -1;
    int starters[2][9];  // players in batting order, -1 unknown
    int startingPitcher[2] = {-1, -1};
    // After the game (the ranks: after that day's games; post-season: after the regular season).
    int wins[2] = {0, 0};
    int losses[2] = {0, 0};
    int leagueRank[2] = {-1, -1};
    int divisionRank[2] = {-1, -1};
    uint8_t seriesWon[2] = {NoSeries, NoSeries};  // the series this game won for that side

    // 1 the visitors won, 2 the home team won, 0 a tie or no decision.
    int winner() const;
    std::string id(const BaseballData& data) const;
  };

  struct Park {
    std::string name, city;
  };

  struct Player {
    std::string id, firstName, lastName;
  };

  struct LoadStats {
    int games = 0;
    int teamSeasons = 0;
    int players = 0;
    double seconds = 0;
  };

  // Reads the unpacked data of cacheDir (lahman/, misc/, gamelog/). Progress goes to standard output when
  // verbose. False with a message saying which file is bad and what to do. record: what prepare recorded
  // (DataCache::manifest), which every file is held to as it is read now; a file whose bytes differ, that was
  // never recorded, or that cannot be read is left out or read anyway, but every document its recorded bytes
  // fed is refused (the faults below) until the data is read again from a repaired cache.
  bool load(const std::string& cacheDir, bool verbose, std::string* error, const InputRecord* record = nullptr);

  // What is wrong with the files read (game logs and tables); empty when they are as unpacked.
  const std::vector<std::string>& damagedFiles() const { return faults_.faults(); }
  // Why a document cannot be made from the data read; empty when it can. A changed game log refuses every
  // document of the years its intact bytes held games of, as prepare recorded them, and of any year its
  // changed bytes put a game into (a changed line may have moved a game to another club or date), and the
  // club documents of every club that played in those years; a changed table refuses everything.
  std::string gameFault(int game) const;
  std::string scheduleFault(int teamSeason) const;
  std::string clubFault(int club) const;
  // Why documents of a year cannot be made, those of games and seasons not found included; empty when they can.
  std::string yearFault(int year) const { return faults_.yearFault(year); }
  const std::string& everyFault() const { return faults_.everyFault(); }

  const std::vector<Club>& clubs() const { return clubs_; }
  const std::vector<TeamSeason>& teamSeasons() const { return seasons_; }
  const std::vector<Game>& games() const { return games_; }
  const std::vector<Park>& parks() const { return parks_; }
  const std::vector<Player>& players() const { return players_; }
  const ClubTable& clubTable() const { return table_; }
  const LoadStats& loadStats() const { return loadStats_; }

  int firstYear() const { return firstYear_; }
  int lastYear() const { return lastYear_; }
  int lastDatabankYear() const { return lastDatabankYear_; }

  // A team season's statistics totalled from the game logs' batting, pitching and fielding lines (what the
  // documents show for the seasons after the Databank's last).
  std::array<double, StatCount> gameLogStats(int teamSeason) const;

  int clubIndex(const std::string& code) const;
  // The team season of a club in a year, -1 when it did not play that year.
  int teamSeason(int club, int year) const;
  int gameIndex(const std::string& gameId) const;
  // Team seasons of a year, and the regular-season games of a year in playing order.
  const std::vector<int>& seasonsOfYear(int year) const;
  const std::vector<int>& regularGamesOfYear(int year) const;
  bool divisionsIn(int year) const;

 private:
  struct RetroTeam {
    std::string city, nickname;
  };

  bool loadParks(const std::string& dir, std::string* error);
  bool loadRetroTeams(const std::string& dir, std::string* error);
  bool loadPlayers(const std::string& dir, std::string* error);
  bool loadGameLog(const std::string& path, Kind kind, int year, std::string* error);
  // What is wrong with bytes read from a file below the cache folder, as against the record.
  std::string unpackedFault(const std::string& path, std::string_view bytes) const;
  // A file read at start-up that failed its check or could not be read: what it fed is refused.
  void refuse(const std::string& path, const std::string& fault, const std::set<int>& yearsRead);
  // Opens a table; false to fail the load. Without a record a table that cannot be read fails it; with one, its
  // fault refuses every document and rows is left false.
  bool openTable(CsvTable& csv, const std::string& path, std::initializer_list<const char*> columns, std::string* error,
                 bool& rows);
  // A path read, as the manifest names it.
  std::string below(const std::string& path) const;
  void checkTable(const std::string& path, const CsvTable& csv);
  bool loadDatabankTeams(const std::string& dir, std::string* error);
  bool loadSeriesPost(const std::string& dir, std::string* error);
  int teamSeasonFor(const std::string& retro, int year, const std::string& league);
  void nameSeasons(const std::map<std::pair<std::string, int>, std::string>& databankNames);
  void finishStats();
  void computeRecords();
  void computeSeries();
  int playerFor(std::string_view id, std::string_view name);

  ClubTable table_;
  std::vector<Club> clubs_;
  std::vector<TeamSeason> seasons_;
  std::vector<Game> games_;
  std::vector<Park> parks_;
  std::vector<Player> players_;
  std::unordered_map<std::string, int> parkIndex_;
  std::unordered_map<std::string, int> playerIndex_;
  std::unordered_map<std::string, int> gameIndex_;
  std::unordered_map<std::string, int> clubIndex_;
  std::map<std::pair<std::string, int>, int> seasonIndex_;  // (Retrosheet code, year)
  std::map<std::pair<int, int>, int> clubSeason_;           // (club, year)
  std::unordered_map<std::string, RetroTeam> retroTeams_;
  std::map<int, std::vector<int>> yearSeasons_;
  std::map<int, std::vector<int>> yearGames_;
  // Game-log totals per team season: batting, pitching and fielding lines, and which were ever blank.
  struct Totals {
    std::array<long, StatCount> v{};
    uint32_t blank = 0;
  };
  std::vector<Totals> totals_;
  std::map<std::pair<std::string, int>, int> databankTeams_;  // (Databank teamID, year) -> team season
  int lastSeriesPostYear_ = 0;
  int firstYear_ = 0;
  int lastYear_ = 0;
  int lastDatabankYear_ = 0;
  LoadStats loadStats_;
  std::string cacheDir_;
  std::shared_ptr<const InputRecord::Snapshot> record_;  // while the data is read: the record of that moment
  InputFaults faults_;
};

/*
 * Builds the almanac's in-memory tables from the cache folder. load resets the object, reads
 * parks, team names and players, then every yearly regular-season game log and the post-season
 * logs; team seasons, players and parks are created the first time a line names them, and
 * per-season totals are summed. Databank team rows then mark and fill seasons; nameSeasons ties
 * seasons to clubs; finishStats derives averages and league comparisons; computeSeries and
 * computeRecords fill series wins and each game's running record and ranks. Everything refers to
 * int indices into games_, seasons_, players_, clubs_ and parks_, with maps from codes to those
 * indices. With an InputRecord, every file read is checked against it, and a missing or changed
 * file is refused for the years it touches instead of failing the load.
 */
#include "BaseballData.h"

#include "CsvReader.h"
#include "CsvTable.h"
#include "GameLogField.h"
#include "SeasonStandings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>

namespace {

// Marks a statistic as unknown: stats and comparison start filled with it, and the averages are
// left alone when any input is NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Parks the park table lacks.
struct ExtraPark {
  const char* id;
  const char* name;
  const char* city;
};
// Each one is added after the park table's rows, and only when the table has no park with that id.
const ExtraPark kExtraParks[] = {
    {"SEO01", "Gocheok Sky Dome", "Seoul"},
};

// Clubs outside the shipped team list are drawn in these neutral colours.
const char* kOtherPrimaryHex = "0x5A5A5A";
const char* kOtherPrimaryName = "Gray";
const char* kOtherSecondaryHex = "0x000000";
const char* kOtherSecondaryName = "Black";

// True only when stat succeeds and the path is a regular file; a directory or a missing path gives
// false.
bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whole number of a field; false when it is blank or not a number.
bool toInt(std::string_view s, long& out) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') {
    neg = true;
    i = 1;
    if (s.size() == 1) return false;
  }
  // Only digits after an optional leading '-' are accepted: "-12" gives -12, while "-", "+3", " 3"
  // and "12a" give false. Any running value above 1000000000 is refused, so larger numbers count
  // as not a number.
  long v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 1000000000L) return false;
  }
  out = neg ? -v : v;
  return true;
}

// Call sites pass 0 here, so a blank or unreadable score or year reads as 0.
long intOr(std::string_view s, long fallback) {
  long v;
  return toInt(s, v) ? v : fallback;
}

// The whole field must be consumed and the value finite: "3.5x", "inf" and "nan" all give the
// fallback.
double realOr(std::string_view s, double fallback) {
  if (s.empty()) return fallback;
  std::string t(s);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  return (end && *end == 0 && std::isfinite(v)) ? v : fallback;
}

// Only the exact three-letter names match; anything else gives -1, which loadGameLog stores as 0.
int dayOfWeekIndex(std::string_view s) {
  static const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 7; ++i)
    if (s == names[i]) return i;
  return -1;
}

// Trims spaces only, not tabs or other white space.
std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// The start is taken at construction, so the Timer made first in load measures the whole load.
struct Timer {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

}  // namespace

const char* BaseballData::statName(int stat) {
  // The name is looked up by the stat's number, so this list follows the numbering of the stat
  // constants; any number outside it gives "".
  static const char* names[StatCount] = {"W",   "L",  "R",      "AB", "BA",  "OBP", "H",  "DBL", "TPL", "HR",
                                         "BB",  "SB", "CS",     "SO", "HBP", "SF",  "RA", "ER",  "ERA", "CG",
                                         "SHO", "SV", "IPouts", "HA", "HRA", "BBA", "E",  "DP",  "FP"};
  return stat >= 0 && stat < StatCount ? names[stat] : "";
}

// Returns 1 for side 0 (visitor), 2 for side 1 (home), 0 for no winner. A forfeit code decides
// before the score does: 'V' gives 1, 'H' gives 2, 'T' gives 0. Runs {3, 5} with no forfeit gives
// 2, and {4, 4} gives 0.
int BaseballData::Game::winner() const {
  if (forfeit == 'V') return 1;
  if (forfeit == 'H') return 2;
  if (forfeit == 'T') return 0;
  if (runs[0] > runs[1]) return 1;
  if (runs[1] > runs[0]) return 2;
  return 0;
}

// Home club's code, then the date, then the game number: "BOS", 19980412 and '1' give
// "BOS199804121", the same key loadGameLog files the game under in gameIndex_.
std::string BaseballData::Game::id(const BaseballData& data) const {
  std::string s = data.seasons_[team[1]].retro;
  s += std::to_string(date);
  s += number;
  return s;
}

int BaseballData::clubIndex(const std::string& code) const {
  auto it = clubIndex_.find(code);
  return it == clubIndex_.end() ? -1 : it->second;
}

int BaseballData::teamSeason(int club, int year) const {
  auto it = clubSeason_.find({club, year});
  return it == clubSeason_.end() ? -1 : it->second;
}

int BaseballData::gameIndex(const std::string& gameId) const {
  auto it = gameIndex_.find(gameId);
  return it == gameIndex_.end() ? -1 : it->second;
}

// Returns a shared empty vector for an unknown year, so callers can loop over the result without a
// check.
const std::vector<int>& BaseballData::seasonsOfYear(int year) const {
  static const std::vector<int> none;
  auto it = yearSeasons_.find(year);
  return it == yearSeasons_.end() ? none : it->second;
}

const std::vector<int>& BaseballData::regularGamesOfYear(int year) const {
  static const std::vector<int> none;
  auto it = yearGames_.find(year);
  return it == yearGames_.end() ? none : it->second;
}

// A division comes from the Databank or from nameSeasons carrying a club's last known one forward.
bool BaseballData::divisionsIn(int year) const {
  for (int s : seasonsOfYear(year))
    if (!seasons_[s].division.empty()) return true;
  return false;
}

bool BaseballData::load(const std::string& cacheDir, bool verbose, std::string* error, const InputRecord* record) {
  Timer timer;
  *this = BaseballData();
  cacheDir_ = cacheDir;
  // Every file read now is held to the record of this moment; the data keeps none of it once read.
  if (record) record_ = record->current();
  // The destructor clears record_ on every return path, early failures included, so records are
  // checked only while this load runs.
  struct Forget {
    std::shared_ptr<const InputRecord::Snapshot>& record;
    ~Forget() { record.reset(); }
  } forget{record_};
  // The built-in club table comes first because nameSeasons looks up each season's identity in it.
  if (!table_.loadBuiltIn(error)) return false;

  const std::string lahman = cacheDir + "/lahman";
  const std::string misc = cacheDir + "/misc";
  const std::string gamelog = cacheDir + "/gamelog";

  // Parks and players are read before the game logs, which look up parkIndex_ and playerIndex_ on
  // every line.
  if (!loadParks(misc, error) || !loadRetroTeams(misc, error) || !loadPlayers(lahman, error)) return false;
  games_.reserve(240000);
  gameIndex_.reserve(240000);

  // Regular seasons: every GLyyyy.TXT there is, in year order.
  for (int year = 1871; year <= 2100; ++year) {
    std::string path = gamelog + "/GL" + std::to_string(year) + ".TXT";
    // With a record, a log that cannot be read refuses its year's documents, and the others are served.
    if (!fileExists(path) && !(record_ && (year <= 2024 || record_->find(below(path))))) {
      if (year <= 2024) {
        if (error) *error = "missing game log " + path + ": run 'almanac prepare' again";
        return false;
      }
      break;
    }
    // Zero means unset, so this holds the first year actually read.
    if (!firstYear_) firstYear_ = year;
    lastYear_ = year;
    if (!loadGameLog(path, Regular, year, error)) return false;
    if (verbose && year % 10 == 0) {
      std::printf("  game logs read through %d (%zu games)\n", year, games_.size());
      std::fflush(stdout);
    }
  }
  // Year 0 with a post-season kind: loadGameLog filters lines by year only for Regular, and each
  // game takes its year from its own date.
  const std::pair<const char*, Kind> post[] = {
      {"GLDV.TXT", DivisionSeries}, {"GLLC.TXT", LeagueSeries}, {"GLWS.TXT", WorldSeries}, {"GLWC.TXT", WildCard}};
  for (auto& p : post) {
    std::string path = gamelog + "/" + p.first;
    // With a record, a missing post-season log is not an error here; loadGameLog refuses it.
    if (!fileExists(path) && !record_) {
      if (error) *error = "missing post-season game log " + path + ": run 'almanac prepare' again";
      return false;
    }
    if (!loadGameLog(path, p.second, 0, error)) return false;
  }
  if (verbose) {
    std::printf("  %zu games, %zu team seasons, %zu players\n", games_.size(), seasons_.size(), players_.size());
    std::fflush(stdout);
  }

  // The Databank rows come after the game logs, so teamSeasonFor finds the seasons the logs made
  // and marks them fromDatabank. finishStats needs that flag. loadSeriesPost sets
  // lastSeriesPostYear_, which computeSeries reads.
  if (!loadDatabankTeams(lahman, error)) return false;
  finishStats();
  if (!loadSeriesPost(lahman, error)) return false;
  computeSeries();
  computeRecords();

  loadStats_.games = static_cast<int>(games_.size());
  loadStats_.teamSeasons = static_cast<int>(seasons_.size());
  loadStats_.players = static_cast<int>(players_.size());
  loadStats_.seconds = timer.seconds();
  return true;
}

bool BaseballData::loadParks(const std::string& dir, std::string* error) {
  CsvTable csv;
  bool rows;
  // When the table is refused under a record, rows is false and only the extra parks are added.
  if (!openTable(csv, dir + "/ballparks.csv", {"PARKID", "NAME", "CITY"}, error, rows)) return false;
  const int id = csv.column("PARKID"), name = csv.column("NAME"), city = csv.column("CITY");
  std::vector<std::string_view> f;
  while (rows && csv.next(f)) {
    if (!csv.complete(f) || f[id].empty()) continue;
    // A park's index is its position in parks_, which is the order of the file's rows.
    parkIndex_.emplace(std::string(f[id]), static_cast<int>(parks_.size()));
    parks_.push_back({trimmed(f[name]), trimmed(f[city])});
  }
  for (const ExtraPark& p : kExtraParks) {
    if (parkIndex_.count(p.id)) continue;
    parkIndex_.emplace(p.id, static_cast<int>(parks_.size()));
    parks_.push_back({p.name, p.city});
  }
  return true;
}

bool BaseballData::loadRetroTeams(const std::string& dir, std::string* error) {
  CsvTable csv;
  bool rows;
  if (!openTable(csv, dir + "/teams.csv", {"TEAM", "CITY", "NICKNAME"}, error, rows)) return false;
  const int team = csv.column("TEAM"), cityAt = csv.column("CITY"), nickname = csv.column("NICKNAME");
  std::vector<std::string_view> f;
  while (rows && csv.next(f)) {
    // Rows missing fields are skipped; a later row for the same team code replaces an earlier one.
    if (!csv.complete(f)) continue;
    // "St.Louis" is written "St. Louis" everywhere else.
    std::string city = trimmed(f[cityAt]);
    // The search restarts three characters on, so every "St." in the name is checked. "St.Louis"
    // becomes "St. Louis"; "St. Paul", or a "St." that ends the string, is left as it is.
    for (size_t i = city.find("St."); i != std::string::npos; i = city.find("St.", i + 3))
      if (i + 3 < city.size() && city[i + 3] != ' ') city.insert(i + 3, " ");
    retroTeams_[std::string(f[team])] = {city, trimmed(f[nickname])};
  }
  return true;
}

bool BaseballData::loadPlayers(const std::string& dir, std::string* error) {
  CsvTable csv;
  bool rows;
  if (!openTable(csv, dir + "/People.csv", {"nameFirst", "nameLast", "retroID"}, error, rows)) return false;
  const int first = csv.column("nameFirst"), last = csv.column("nameLast"), retro = csv.column("retroID");
  std::vector<std::string_view> f;
  while (rows && csv.next(f)) {
    if (!csv.complete(f) || f[retro].empty()) continue;
    std::string id(f[retro]);
    // The first row with a given id is kept, and its index is its place in players_.
    if (playerIndex_.count(id)) continue;
    playerIndex_.emplace(id, static_cast<int>(players_.size()));
    players_.push_back({std::move(id), std::string(f[first]), std::string(f[last])});
  }
  return true;
}

// Returns -1 for an empty id. A new player is kept under the id, so later lines with the same id
// reuse the index, and the name given then is ignored.
int BaseballData::playerFor(std::string_view id, std::string_view name) {
  if (id.empty()) return -1;
  std::string key(id);
  auto it = playerIndex_.find(key);
  if (it != playerIndex_.end()) return it->second;
  // Not in the Databank (it ends before the newest seasons): split the game log's "First Last".
  Player p;
  p.id = key;
  // Split at the first space: "First Middle Last" gives first "First" and last "Middle Last"; a
  // name with no space becomes the last name only.
  size_t sp = name.find(' ');
  if (sp == std::string_view::npos) {
    p.lastName = std::string(name);
  } else {
    p.firstName = std::string(name.substr(0, sp));
    p.lastName = std::string(name.substr(sp + 1));
  }
  int index = static_cast<int>(players_.size());
  playerIndex_.emplace(std::move(key), index);
  players_.push_back(std::move(p));
  return index;
}

// Keyed by (code, year). The league given the first time is kept, and later calls with another
// league reuse the season unchanged.
int BaseballData::teamSeasonFor(const std::string& retro, int year, const std::string& league) {
  auto key = std::make_pair(retro, year);
  auto it = seasonIndex_.find(key);
  if (it != seasonIndex_.end()) return it->second;
  TeamSeason s;
  s.retro = retro;
  s.year = year;
  s.league = league;
  s.stats.fill(kNaN);
  s.comparison.fill(kNaN);
  int index = static_cast<int>(seasons_.size());
  seasons_.push_back(std::move(s));
  // totals_ grows with seasons_, so totals_[i] always belongs to seasons_[i].
  totals_.emplace_back();
  seasonIndex_.emplace(key, index);
  yearSeasons_[year].push_back(index);
  return index;
}

// yearsRead holds the years a refusal covers: a regular log's own year, plus any year its lines
// put a game into when the bytes fail the check.
bool BaseballData::loadGameLog(const std::string& path, Kind kind, int year, std::string* error) {
  std::string text;
  std::set<int> yearsRead;
  if (kind == Regular) yearsRead.insert(year);
  // With a record, a missing or unreadable log is refused and the load goes on with no games from
  // it. Without one, an unreadable log fails the load.
  if (record_ && !fileExists(path)) {
    refuse(path, path + " is missing or not a regular file", yearsRead);
    return true;
  }
  std::string unread;
  if (!CsvReader::readFile(path, text, &unread)) {
    if (!record_) {
      if (error) *error = unread;
      return false;
    }
    refuse(path, unread, yearsRead);
    return true;
  }
  // The bytes read are the bytes checked: a file changed after prepare, even to the same size, is found here.
  const std::string fault = unpackedFault(path, text);
  CsvReader reader(text);
  std::vector<std::string_view> f;
  f.reserve(170);
  using F = GameLogField;
  while (reader.next(f)) {
    // A changed file that cannot be read on is refused, as far as it was read and as recorded.
    if (f.size() < static_cast<size_t>(F::MinFields) && !fault.empty()) break;
    if (f.size() < static_cast<size_t>(F::MinFields)) {
      if (error)
        *error = path + " line " + std::to_string(reader.line()) + ": " + std::to_string(f.size()) +
                 " fields, a game log line has 161; run 'almanac prepare' again" +
                 (fault.empty() ? "" : " (" + fault + ")");
      return false;
    }
    long date;
    // Only the digits and the range 18710101 to 21001231 are checked, not whether the month and
    // day exist.
    const bool dated = toInt(f[F::Date], date) && date >= 18710101 && date <= 21001231;
    if (!dated && !fault.empty()) break;
    if (!dated) {
      if (error)
        *error = path + " line " + std::to_string(reader.line()) + ": bad date; run 'almanac prepare' again" +
                 (fault.empty() ? "" : " (" + fault + ")");
      return false;
    }
    // The date's year picks the team seasons, and a regular log skips lines dated in another year.
    int gameYear = static_cast<int>(date / 10000);
    if (kind == Regular && gameYear != year) continue;
    if (!fault.empty()) yearsRead.insert(gameYear);
    Game g;
    g.date = static_cast<int>(date);
    // Only the first character is kept; a blank number becomes '0', so ids and sorting still work.
    g.number = f[F::Number].empty() ? '0' : f[F::Number][0];
    int dow = dayOfWeekIndex(f[F::DayOfWeek]);
    g.dayOfWeek = static_cast<uint8_t>(dow < 0 ? 0 : dow);
    g.kind = kind;
    g.forfeit = f[F::Forfeit].empty() ? 0 : f[F::Forfeit][0];
    for (int side = 0; side < 2; ++side) {
      std::string code(f[F::Team[side]]);
      std::string league(f[F::League[side]]);
      g.team[side] = teamSeasonFor(code, gameYear, league);
      g.runs[side] = static_cast<int>(intOr(f[F::Score[side]], 0));
    }
    const std::string_view park = f[F::Park];
    // A nonblank park code missing from the table is added with the code as its name and a blank
    // city; a blank park gives -1.
    auto pk = parkIndex_.find(std::string(park));
    if (pk == parkIndex_.end() && !park.empty()) {
      parkIndex_.emplace(std::string(park), static_cast<int>(parks_.size()));
      parks_.push_back({std::string(park), ""});
      pk = parkIndex_.find(std::string(park));
    }
    g.park = pk == parkIndex_.end() ? -1 : pk->second;
    for (int side = 0; side < 2; ++side)
      g.startingPitcher[side] = playerFor(f[F::StartingPitcherId[side]], f[F::StartingPitcherId[side] + 1]);
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 9; ++i) {
        // The starters' fields come three to a player, with the id first and the name second.
        int base = F::FirstStarterId[side] + 3 * i;
        g.starters[side][i] = playerFor(f[base], f[base + 1]);
      }

    if (kind == Regular) {
      // Season lines, for the seasons the Databank does not cover.
      for (int side = 0; side < 2; ++side) {
        Totals& t = totals_[g.team[side]];
        int other = 1 - side;
        // A field that is blank, negative or not a number sets the stat's bit, and the bit is
        // never cleared. One such game therefore makes gameLogStats report that stat as NaN for
        // the whole season.
        auto add = [&](int stat, std::string_view field) {
          long v;
          if (toInt(field, v) && v >= 0)
            t.v[stat] += v;
          else
            t.blank |= 1u << stat;
        };
        int o = F::Batting[side], p = F::Pitching[side], d = F::Fielding[side];
        add(AB, f[o + 0]);
        add(H, f[o + 1]);
        add(DBL, f[o + 2]);
        add(TPL, f[o + 3]);
        add(HR, f[o + 4]);
        add(SF, f[o + 7]);
        add(HBP, f[o + 8]);
        add(BB, f[o + 9]);
        add(SO, f[o + 11]);
        add(SB, f[o + 12]);
        add(CS, f[o + 13]);
        add(ER, f[p + 2]);
        add(IPouts, f[d + 0]);
        add(E, f[d + 2]);
        add(DP, f[d + 4]);
        // Hits, home runs and walks allowed are the opponent's batting figures from the same line.
        int oo = F::Batting[other];
        add(HA, f[oo + 1]);
        add(HRA, f[oo + 4]);
        add(BBA, f[oo + 9]);
        t.v[R] += g.runs[side];
        t.v[RA] += g.runs[other];
        long pitchers;
        // A complete game is counted when the side used exactly one pitcher.
        if (toInt(f[p + 0], pitchers) && pitchers == 1) t.v[CG] += 1;
        // A shutout needs the other side held scoreless in a game that was not forfeited.
        if (g.runs[other] == 0 && g.forfeit == 0) t.v[SHO] += 1;
        add(FP, f[d + 1]);  // assists, until gameLogStats works out the percentage
        int w = g.winner();
        // The winner also takes a save when the line names a saving pitcher. A game with no winner
        // counts as neither a win nor a loss.
        if (w == side + 1) {
          t.v[W] += 1;
          if (!f[F::SavingPitcherId].empty()) t.v[SV] += 1;
        } else if (w == other + 1) {
          t.v[L] += 1;
        }
      }
    }

    int index = static_cast<int>(games_.size());
    // Same key as Game::id.
    std::string id = seasons_[g.team[1]].retro + std::to_string(g.date) + g.number;
    if (!gameIndex_.emplace(id, index).second) continue;  // the same game listed twice: keep the first
    games_.push_back(g);
    for (int side = 0; side < 2; ++side) seasons_[g.team[side]].games.push_back(index);
    // Only regular-season games are listed by year; post-season games reach seasons only through
    // their games lists.
    if (kind == Regular) yearGames_[gameYear].push_back(index);
  }
  // The years the record gives the log, and any its changed bytes put a game into.
  if (!fault.empty()) refuse(path, fault, yearsRead);
  return true;
}

// Callers reach this only with a record: each one either tests record_ or passes a fault that
// unpackedFault returns only when record_ is set.
void BaseballData::refuse(const std::string& path, const std::string& fault, const std::set<int>& yearsRead) {
  faults_.refuse(*record_, below(path), fault, yearsRead);
}

bool BaseballData::openTable(CsvTable& csv, const std::string& path, std::initializer_list<const char*> columns,
                             std::string* error, bool& rows) {
  // Three outcomes: false with error set, when an unreadable table fails the load without a
  // record; true with rows false, when the table is refused; true with rows true. Callers loop on
  // rows, so a refused table adds no rows.
  rows = false;
  if (record_ && !fileExists(path)) {
    refuse(path, path + " is missing or not a regular file", {});
    return true;
  }
  std::string why;
  if (!csv.open(path, columns, &why)) {
    if (!record_) {
      if (error) *error = why;
      return false;
    }
    // The record's finding on the bytes takes the place of the open error, when it has one.
    const std::string fault = unpackedFault(path, csv.text());
    refuse(path, fault.empty() ? why : fault, {});
    return true;
  }
  // A table that opens is still checked, so a changed but readable file is refused while its rows
  // are still read.
  checkTable(path, csv);
  rows = true;
  return true;
}

// Strips the cache folder and its slash: cache "/c" and path "/c/gamelog/GL1990.TXT" give
// "gamelog/GL1990.TXT". min turns a path shorter than that into "".
std::string BaseballData::below(const std::string& path) const {
  // Every path read is made as the cache folder + "/" + its path in the manifest.
  return path.substr(std::min(path.size(), cacheDir_.size() + 1));
}

// Empty without a record or when the bytes match the record; otherwise the record's finding,
// prefixed with the cache folder.
std::string BaseballData::unpackedFault(const std::string& path, std::string_view bytes) const {
  if (!record_) return {};
  std::string fault = record_->check(below(path), bytes);
  return fault.empty() ? fault : cacheDir_ + "/" + fault;
}

void BaseballData::checkTable(const std::string& path, const CsvTable& csv) {
  std::string fault = unpackedFault(path, csv.text());
  if (!fault.empty()) refuse(path, fault, {});
}

std::string BaseballData::gameFault(int game) const {
  // Every year a changed log holds a game of is refused, this game's among them.
  return faults_.yearFault(games_[game].date / 10000);
}

std::string BaseballData::scheduleFault(int teamSeason) const {
  // A season's document holds its year's records and ranks and the post-season games it played, all of
  // one year.
  return faults_.yearFault(seasons_[teamSeason].year);
}

std::string BaseballData::clubFault(int club) const {
  // A fault that faults_ holds for every document wins. After that comes the first faulty year
  // among the club's seasons, which nameSeasons sorts by year.
  if (!faults_.everyFault().empty()) return faults_.everyFault();
  // Each season's statistics and series, compared with its league's that year.
  for (int s : clubs_[club].seasons) {
    std::string fault = faults_.yearFault(seasons_[s].year);
    if (!fault.empty()) return fault;
  }
  return {};
}

bool BaseballData::loadDatabankTeams(const std::string& dir, std::string* error) {
  CsvTable csv;
  bool rows;
  if (!openTable(csv, dir + "/Teams.csv",
                 {"yearID", "lgID", "teamID", "divID", "W",   "L",   "R",  "AB", "H",  "2B",   "3B",
                  "HR",     "BB",   "SO",     "SB",    "CS",  "HBP", "SF", "RA", "ER", "ERA",  "CG",
                  "SHO",    "SV",   "IPouts", "HA",    "HRA", "BBA", "E",  "DP", "FP", "name", "teamIDretro"},
                 error, rows))
    return false;
  auto col = [&](const char* name) { return csv.column(name); };
  std::vector<std::string_view> f;
  const std::pair<int, const char*> columns[] = {
      {W, "W"},   {L, "L"},     {R, "R"},     {AB, "AB"}, {H, "H"},     {DBL, "2B"},  {TPL, "3B"},
      {HR, "HR"}, {BB, "BB"},   {SB, "SB"},   {CS, "CS"}, {SO, "SO"},   {HBP, "HBP"}, {SF, "SF"},
      {RA, "RA"}, {ER, "ER"},   {ERA, "ERA"}, {CG, "CG"}, {SHO, "SHO"}, {SV, "SV"},   {IPouts, "IPouts"},
      {HA, "HA"}, {HRA, "HRA"}, {BBA, "BBA"}, {E, "E"},   {DP, "DP"},   {FP, "FP"}};
  std::map<std::pair<std::string, int>, std::string> names;
  while (rows && csv.next(f)) {
    if (!csv.complete(f)) continue;
    int year = static_cast<int>(intOr(f[col("yearID")], 0));
    std::string retro(f[col("teamIDretro")]);
    // Rows with no year or no code are skipped, since a season cannot be keyed without both.
    if (!year || retro.empty()) continue;
    lastDatabankYear_ = std::max(lastDatabankYear_, year);
    int s = teamSeasonFor(retro, year, std::string(f[col("lgID")]));
    TeamSeason& ts = seasons_[s];
    ts.fromDatabank = true;
    ts.division = std::string(f[col("divID")]);
    // Blank or non-numeric cells stay NaN, so a missing Databank figure is never read as 0.
    for (auto& c : columns) ts.stats[c.first] = realOr(f[col(c.second)], kNaN);
    names[{retro, year}] = std::string(f[col("name")]);
    // Keyed by the Databank's own team id, which the SeriesPost rows name, and not by the code
    // seasons are keyed by.
    databankTeams_[{std::string(f[col("teamID")]), year}] = s;
  }
  nameSeasons(names);
  return true;
}

void BaseballData::nameSeasons(const std::map<std::pair<std::string, int>, std::string>& databankNames) {
  // Divisions of the seasons after the Databank's last: the club's last known division.
  for (TeamSeason& s : seasons_) {
    if (!s.fromDatabank && s.year > lastDatabankYear_) {
      // Looks back at most five years, nearest first, for a Databank season under the same code,
      // and stops at the first division found. A 2026 season with no Databank row takes 2025's
      // division if that season came from the Databank, otherwise 2024's, and so on.
      for (int y = s.year - 1; y >= s.year - 5 && s.division.empty(); --y) {
        auto it = seasonIndex_.find({s.retro, y});
        if (it != seasonIndex_.end() && seasons_[it->second].fromDatabank) s.division = seasons_[it->second].division;
      }
    }
  }

  for (size_t i = 0; i < seasons_.size(); ++i) {
    TeamSeason& s = seasons_[i];
    const ClubTable::CodeRange* range = table_.rangeFor(s.retro, s.year);
    // A club is the table's identity for this code and year, or the code itself when the table has
    // no range for it.
    std::string code = range ? range->identity : s.retro;
    auto found = clubIndex_.find(code);
    int club;
    if (found != clubIndex_.end()) {
      club = found->second;
    } else {
      Club c;
      c.code = code;
      if (const ClubTable::Identity* id = table_.find(code)) {
        c.location = id->location;
        c.nickname = id->nickname;
        c.primaryHex = id->primaryHex;
        c.primaryName = id->primaryName;
        c.secondaryHex = id->secondaryHex;
        c.secondaryName = id->secondaryName;
        c.listed = true;
      } else {
        auto rt = retroTeams_.find(s.retro);
        c.location = rt != retroTeams_.end() ? rt->second.city : s.retro;
        c.nickname = rt != retroTeams_.end() ? rt->second.nickname : s.retro;
        c.primaryHex = kOtherPrimaryHex;
        c.primaryName = kOtherPrimaryName;
        c.secondaryHex = kOtherSecondaryHex;
        c.secondaryName = kOtherSecondaryName;
      }
      club = static_cast<int>(clubs_.size());
      clubIndex_.emplace(code, club);
      clubs_.push_back(std::move(c));
    }
    s.club = club;
    const Club& c = clubs_[club];
    s.location = range && !range->location.empty() ? range->location : c.location;
    // The Databank names every season ("Boston Beaneaters"); its nickname is what follows the city.
    std::string nickname;
    if (range && !range->nickname.empty()) {
      nickname = range->nickname;
    } else {
      auto dn = databankNames.find({s.retro, s.year});
      // When the Databank name does not start with the location followed by a space, or has
      // nothing after it, the club's nickname is used instead.
      if (dn != databankNames.end() && dn->second.size() > s.location.size() + 1 &&
          dn->second.compare(0, s.location.size(), s.location) == 0 && dn->second[s.location.size()] == ' ')
        nickname = dn->second.substr(s.location.size() + 1);
    }
    s.nickname = nickname.empty() ? c.nickname : nickname;
  }
  for (size_t i = 0; i < seasons_.size(); ++i) {
    // Runs after every season has a club. If two seasons of one year belong to the same club, the
    // later index is the one kept here.
    clubSeason_[{seasons_[i].club, seasons_[i].year}] = static_cast<int>(i);
    clubs_[seasons_[i].club].seasons.push_back(static_cast<int>(i));
  }
  for (Club& c : clubs_)
    std::sort(c.seasons.begin(), c.seasons.end(), [&](int a, int b) { return seasons_[a].year < seasons_[b].year; });
}

namespace {

// A zero denominator gives NaN instead of a division by zero: a season with 0 at-bats has no
// batting average.
double ratio(double a, double b) { return b > 0 ? a / b : kNaN; }

// Averages worked out from the counts: BA, OBP (hit batsmen and sacrifice flies that were not kept count as
// none), and, from the game-log totals, ERA and FP.
void deriveAverages(std::array<double, BaseballData::StatCount>& v) {
  using B = BaseballData;
  if (!std::isnan(v[B::H]) && !std::isnan(v[B::AB])) v[B::BA] = ratio(v[B::H], v[B::AB]);
  // OBP = (H + BB + HBP) / (AB + BB + HBP + SF): H 150, AB 500, BB 50, no HBP kept and SF 5 give
  // 200 / 555, about .360.
  if (!std::isnan(v[B::H]) && !std::isnan(v[B::AB]) && !std::isnan(v[B::BB])) {
    double hbp = std::isnan(v[B::HBP]) ? 0 : v[B::HBP];
    double sf = std::isnan(v[B::SF]) ? 0 : v[B::SF];
    v[B::OBP] = ratio(v[B::H] + v[B::BB] + hbp, v[B::AB] + v[B::BB] + hbp + sf);
  }
}

}  // namespace

std::array<double, BaseballData::StatCount> BaseballData::gameLogStats(int teamSeason) const {
  std::array<double, StatCount> v;
  v.fill(kNaN);
  // An index outside totals_ gives every stat as NaN.
  if (teamSeason < 0 || teamSeason >= static_cast<int>(totals_.size())) return v;
  const Totals& t = totals_[teamSeason];
  for (int st = 0; st < StatCount; ++st)
    if (!(t.blank & (1u << st))) v[st] = static_cast<double>(t.v[st]);
  // Assists ride in the FP slot until the percentage is worked out.
  double assists = v[FP];
  // Fielding percentage is (IPouts + assists) / (IPouts + assists + E): 4300, 1700 and 100 give
  // 6000 / 6100, about .984.
  v[FP] = (std::isnan(v[IPouts]) || std::isnan(assists) || std::isnan(v[E]))
              ? kNaN
              : ratio(v[IPouts] + assists, v[IPouts] + assists + v[E]);
  // ERA is 27 × ER / IPouts, nine innings' worth of earned runs: ER 600 and IPouts 4320 give 16200
  // / 4320 = 3.75.
  v[ERA] = std::isnan(v[ER]) || std::isnan(v[IPouts]) ? kNaN : ratio(27.0 * v[ER], v[IPouts]);
  // The totals hold 0 in these slots, not a blank, so they are cleared to let deriveAverages leave
  // them NaN when an input is missing.
  v[BA] = v[OBP] = kNaN;
  deriveAverages(v);
  return v;
}

void BaseballData::finishStats() {
  for (size_t i = 0; i < seasons_.size(); ++i) {
    TeamSeason& s = seasons_[i];
    // A Databank season keeps its own counts and only gains BA and OBP. Every other season is
    // rebuilt from its game-log totals.
    if (s.fromDatabank)
      deriveAverages(s.stats);
    else
      s.stats = gameLogStats(static_cast<int>(i));
  }
  // Each value against the highest of its league that season.
  std::map<std::pair<int, std::string>, std::array<double, StatCount>> best;
  for (const TeamSeason& s : seasons_) {
    // Each league-year best starts at 0, so only positive values raise it.
    auto& b = best.try_emplace({s.year, s.league}).first->second;
    for (int st = 0; st < StatCount; ++st)
      if (!std::isnan(s.stats[st]) && !(b[st] >= s.stats[st])) b[st] = s.stats[st];
  }
  for (TeamSeason& s : seasons_) {
    const auto& b = best[{s.year, s.league}];
    for (int st = 0; st < StatCount; ++st) {
      if (std::isnan(s.stats[st])) continue;
      // Each value is divided by its league's highest that year: 180 home runs against a best of
      // 240 gives 0.75. A best of 0 gives 0, and NaN stats keep NaN.
      s.comparison[st] = b[st] > 0 ? s.stats[st] / b[st] : 0.0;
    }
  }
}

bool BaseballData::loadSeriesPost(const std::string& dir, std::string* error) {
  CsvTable csv;
  bool rows;
  if (!openTable(csv, dir + "/SeriesPost.csv", {"yearID", "round", "teamIDwinner"}, error, rows)) return false;
  const int yearAt = csv.column("yearID"), roundAt = csv.column("round"), winner = csv.column("teamIDwinner");
  std::vector<std::string_view> f;
  while (rows && csv.next(f)) {
    if (!csv.complete(f)) continue;
    int year = static_cast<int>(intOr(f[yearAt], 0));
    if (!year) continue;
    lastSeriesPostYear_ = std::max(lastSeriesPostYear_, year);
    std::string round(f[roundAt]);
    uint8_t series = NoSeries;
    // "WS" is the World Series; "ALCS", "NLCS" and "CS" are league series; any round starting
    // "ALDS" or "NLDS", or containing "DIV", is a division series.
    if (round == "WS")
      series = WS;
    else if (round == "ALCS" || round == "NLCS" || round == "CS")
      series = LS;
    else if (round.compare(0, 4, "ALDS") == 0 || round.compare(0, 4, "NLDS") == 0 ||
             round.find("DIV") != std::string::npos)
      series = DS;
    if (series == NoSeries) continue;  // wild-card rounds
    auto it = databankTeams_.find({std::string(f[winner]), year});
    // Bits are OR'ed in, so a season can hold several rounds won. A winner whose Databank id names
    // no season is ignored.
    if (it != databankTeams_.end()) seasons_[it->second].seriesWon |= series;
  }
  return true;
}

void BaseballData::computeSeries() {
  // A series is the post-season games of one round between the same two clubs in one year; the last game
  // of it is the one that won it.
  std::map<std::tuple<int, int, int, int>, std::vector<int>> series;
  for (size_t i = 0; i < games_.size(); ++i) {
    const Game& g = games_[i];
    if (g.kind == Regular) continue;
    // Ordering the two seasons puts both teams' games under one key, whichever side was home.
    int a = std::min(g.team[0], g.team[1]), b = std::max(g.team[0], g.team[1]);
    series[{g.date / 10000, g.kind, a, b}].push_back(static_cast<int>(i));
  }
  for (auto& entry : series) {
    std::vector<int>& list = entry.second;
    // Within a series, games go by date and then by game number.
    std::sort(list.begin(), list.end(), [&](int x, int y) {
      return std::make_pair(games_[x].date, games_[x].number) < std::make_pair(games_[y].date, games_[y].number);
    });
    std::map<int, int> wins;
    for (int gi : list) {
      int w = games_[gi].winner();
      if (w) ++wins[games_[gi].team[w - 1]];
    }
    Game& last = games_[list.back()];
    int w = last.winner();
    if (!w) continue;
    int winner = last.team[w - 1];
    int loser = last.team[2 - w];
    // The series goes to the last game's winner only when he leads the series. Wins of 4 to 3
    // count, 2 to 3 does not, and a last game with no winner counts for nobody.
    if (wins[winner] <= wins[loser]) continue;
    Kind kind = static_cast<Kind>(std::get<1>(entry.first));
    uint8_t bit = kind == DivisionSeries ? DS : kind == LeagueSeries ? LS : kind == WorldSeries ? WS : NoSeries;
    if (bit == NoSeries) continue;
    // The game that won the series records the round on the winner's side.
    last.seriesWon[w - 1] = bit;
    TeamSeason& s = seasons_[winner];
    // Seasons up to the last SeriesPost year keep what that file says; only later seasons take
    // series wins from the game logs.
    if (s.year > lastSeriesPostYear_) s.seriesWon |= bit;
  }
}

void BaseballData::computeRecords() {
  auto byTime = [&](int x, int y) {
    const Game& a = games_[x];
    const Game& b = games_[y];
    if (a.date != b.date) return a.date < b.date;
    return a.number < b.number;
  };
  // Sorting by date, then by game-number character, puts a doubleheader's '1' before its '2'.
  for (auto& yg : yearGames_) std::stable_sort(yg.second.begin(), yg.second.end(), byTime);
  for (size_t si = 0; si < seasons_.size(); ++si) {
    TeamSeason& s = seasons_[si];
    // Each season's list becomes its regular games in time order, then its post-season games in
    // time order, and regularGames marks where they split.
    auto mid = std::stable_partition(s.games.begin(), s.games.end(), [&](int g) { return games_[g].kind == Regular; });
    std::stable_sort(s.games.begin(), mid, byTime);
    std::stable_sort(mid, s.games.end(), byTime);
    s.regularGames = static_cast<int>(mid - s.games.begin());
    int w = 0, l = 0;
    // Each game stores the season's record after it: three games won, lost and won give 2 wins, 1
    // loss on the third. Games with no winner move neither count.
    for (int i = 0; i < s.regularGames; ++i) {
      Game& g = games_[s.games[i]];
      int side = g.team[1] == static_cast<int>(si) ? 1 : 0;
      int win = g.winner();
      if (win == side + 1)
        ++w;
      else if (win == 2 - side)
        ++l;
      g.wins[side] = w;
      g.losses[side] = l;
    }
  }

  // Ranks after each day, from the same standings that the standings files show.
  for (auto& yg : yearGames_) {
    int year = yg.first;
    const std::vector<int>& games = yg.second;
    size_t cursor = 0;
    // Each game takes the ranks of the first reported day on or after its date. The cursor only
    // moves forward through the date-sorted list, which relies on the days arriving in date order.
    // A team missing from a day's entries keeps the ranks it had.
    SeasonStandings::compute(*this, year, [&](const SeasonStandings::Day& day) {
      std::unordered_map<int, const SeasonStandings::Entry*> bySeason;
      for (const auto& e : day.entries) bySeason[e.season] = &e;
      while (cursor < games.size() && games_[games[cursor]].date <= day.date) {
        Game& g = games_[games[cursor]];
        for (int side = 0; side < 2; ++side) {
          auto it = bySeason.find(g.team[side]);
          if (it == bySeason.end()) continue;
          g.leagueRank[side] = it->second->leagueRank;
          g.divisionRank[side] = it->second->divisionRank;
        }
        ++cursor;
      }
    });
  }

  // Post-season games carry the regular season's final record and ranks.
  for (size_t si = 0; si < seasons_.size(); ++si) {
    TeamSeason& s = seasons_[si];
    int w = 0, l = 0, lr = -1, dr = -1;
    // A season with no regular games passes 0 wins, 0 losses and ranks of -1 to its post-season
    // games.
    if (s.regularGames > 0) {
      const Game& g = games_[s.games[s.regularGames - 1]];
      int side = g.team[1] == static_cast<int>(si) ? 1 : 0;
      w = g.wins[side];
      l = g.losses[side];
      lr = g.leagueRank[side];
      dr = g.divisionRank[side];
    }
    for (size_t i = s.regularGames; i < s.games.size(); ++i) {
      Game& g = games_[s.games[i]];
      int side = g.team[1] == static_cast<int>(si) ? 1 : 0;
      g.wins[side] = w;
      g.losses[side] = l;
      g.leagueRank[side] = lr;
      g.divisionRank[side] = dr;
    }
  }
}

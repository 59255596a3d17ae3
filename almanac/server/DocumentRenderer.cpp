/*
 * Builds the data API's XML documents as strings from the BaseballData held in memory: a club's
 * seasons, one club season's games, a single game, and a year's standings by day. Each document
 * starts with the same header comment, then grows by appending to one string, with every attribute
 * value escaped through XmlText::append. A single game takes its final stats and innings from
 * PlayByPlay when one was given and its render succeeds, using filed() to name the event file.
 * Otherwise the game log's starting line-ups stand in. Standings are written from
 * SeasonStandings::compute, which calls back once per day.
 */
#include "DocumentRenderer.h"

#include "PlayByPlay.h"
#include "SeasonStandings.h"
#include "XmlText.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Retrosheet's terms ask for this statement wherever a product built on its data is passed on; the
// Databank's licence asks for its credit.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- The information used here was obtained free of charge from and is copyrighted by Retrosheet.\n"
    "     Interested parties may contact Retrosheet at \"www.retrosheet.org\".\n"
    "     Team seasons from the Baseball Databank (CC BY-SA 3.0), based on the Lahman Baseball Database. -->\n";

// Writes ` name="value"` with only the value escaped, so callers pass literal names or statName()
// output as the name.
void attr(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  XmlText::append(out, value);
  out += '"';
}

// Formats the number into a 32-byte buffer, room for any long's digits and sign, then writes it
// through the string form.
void attr(std::string& out, const char* name, long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", value);
  attr(out, name, buf);
}

// Fixed-point with the given places: 0.3564 at 3 decimals becomes "0.356".
void attrReal(std::string& out, const char* name, double value, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  attr(out, name, buf);
}

// Places per stat: BA, OBP and FP get 3, ERA gets 2, every other stat is written as a whole
// number, so an ERA of 3.456 is written "3.46".
int statDecimals(int stat) {
  switch (stat) {
    case BaseballData::BA:
    case BaseballData::OBP:
    case BaseballData::FP: return 3;
    case BaseballData::ERA: return 2;
    default: return 0;
  }
}

// Maps a single series bit to its code; any other value, 0 included, gives null and the caller
// writes no attribute.
const char* seriesCode(uint8_t series) {
  switch (series) {
    case BaseballData::DS: return "DS";
    case BaseballData::LS: return "LS";
    case BaseballData::WS: return "WS";
    default: return nullptr;
  }
}

}  // namespace

DocumentRenderer::DocumentRenderer(const BaseballData& data, PlayByPlay* playByPlay)
    : data_(data), playByPlay_(playByPlay) {}

// Months run 1 to 12; anything else yields an empty string, so the attribute is still written but
// empty.
const char* DocumentRenderer::monthName(int month) {
  static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

// Index 0 is Sunday; out of range gives an empty string.
const char* DocumentRenderer::dayName(int dayOfWeek) {
  static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return dayOfWeek >= 0 && dayOfWeek < 7 ? names[dayOfWeek] : "";
}

// One info element: the club's code and colours under the name it carried (a season's name or its newest).
template <class Club>
static void appendInfo(std::string& out, const Club& c, const std::string& location, const std::string& nickname) {
  out += "<info";
  attr(out, "teamID", c.code);
  attr(out, "location", location);
  attr(out, "name", nickname);
  attr(out, "primaryColorHex", c.primaryHex);
  attr(out, "secondaryColorHex", c.secondaryHex);
  attr(out, "primaryColorName", c.primaryName);
  attr(out, "secondaryColorName", c.secondaryName);
  out += "/>\n";
}

// Writes the indent, then the club's info under the location and nickname of that one season
// rather than the club's newest.
void DocumentRenderer::appendClubInfo(std::string& out, int teamSeason, const char* indent) const {
  const auto& s = data_.teamSeasons()[teamSeason];
  const auto& c = data_.clubs()[s.club];
  out += indent;
  appendInfo(out, c, s.location, s.nickname);
}

std::string DocumentRenderer::teamSeasons(int clubIndex) const {
  const auto& club = data_.clubs()[clubIndex];
  std::string out = kHeader;
  // Estimated at 1200 bytes a season plus 512 for the header and wrapper, so most documents need
  // no regrowth.
  out.reserve(1200 * club.seasons.size() + 512);
  out += "<team>\n  ";
  appendInfo(out, club, club.location, club.nickname);
  out += "  <seasons>\n";
  for (int si : club.seasons) {
    const auto& s = data_.teamSeasons()[si];
    out += "    <season";
    attr(out, "year", s.year);
    attr(out, "league", s.league);
    if (!s.division.empty()) attr(out, "division", s.division);
    attr(out, "location", s.location);
    attr(out, "name", s.nickname);
    out += ">\n      <teamStats";
    // NaN stats are left out rather than written; present ones use statDecimals() places.
    for (int st = 0; st < BaseballData::StatCount; ++st)
      if (!std::isnan(s.stats[st])) attrReal(out, BaseballData::statName(st), s.stats[st], statDecimals(st));
    out += "/>\n      <leagueComparison";
    for (int st = 0; st < BaseballData::StatCount; ++st)
      if (!std::isnan(s.comparison[st])) attrReal(out, BaseballData::statName(st), s.comparison[st], 4);
    out += "/>\n      <postSeasonSeriesWins";
    // Each round is written as 0 or 1 from the seriesWon bit mask, so all three attributes are
    // always present.
    attr(out, "DS", (s.seriesWon & BaseballData::DS) ? 1L : 0L);
    attr(out, "LS", (s.seriesWon & BaseballData::LS) ? 1L : 0L);
    attr(out, "WS", (s.seriesWon & BaseballData::WS) ? 1L : 0L);
    out += "/>\n    </season>\n";
  }
  out += "  </seasons>\n</team>\n";
  return out;
}

std::string DocumentRenderer::schedule(int teamSeason) const {
  const auto& s = data_.teamSeasons()[teamSeason];
  const auto& games = data_.games();
  std::string out = kHeader;
  out.reserve(600 * s.games.size() + 512);
  out += "<team>\n";
  appendClubInfo(out, teamSeason, "  ");
  out += "  <games";
  attr(out, "year", s.year);
  attr(out, "league", s.league);
  if (!s.division.empty()) attr(out, "division", s.division);
  out += ">\n";
  for (int gi : s.games) {
    const auto& g = games[gi];
    // team[1] is the home side and team[0] the away side; side is where this team season sits,
    // other is its opponent.
    int side = g.team[1] == teamSeason ? 1 : 0;
    int other = 1 - side;
    const auto& opp = data_.teamSeasons()[g.team[other]];
    // Dates are yyyymmdd integers: 19270415 gives month 4 and day 15.
    int month = g.date / 100 % 100, day = g.date % 100;
    out += "    <game";
    attr(out, "id", g.id(data_));
    attr(out, "date", g.date);
    attr(out, "month", month);
    attr(out, "day", day);
    attr(out, "monthtext", monthName(month));
    attr(out, "daytext", std::to_string(day));
    attr(out, "dayofweek", dayName(g.dayOfWeek));
    // Any kind other than Regular counts as a playoff game.
    attr(out, "playoffgame", g.kind == BaseballData::Regular ? 0L : 1L);
    if (const char* won = seriesCode(g.seriesWon[side])) attr(out, "playoffSeriesWin", won);
    attr(out, "homeaway", side == 1 ? "home" : "away");
    // A negative park index means no park is known; both park attributes are then written empty.
    const BaseballData::Park* park = g.park >= 0 ? &data_.parks()[g.park] : nullptr;
    attr(out, "parklocation", park ? park->city : "");
    attr(out, "parkname", park ? park->name : "");
    out += ">\n      <opponentinfo";
    attr(out, "opponentid", data_.clubs()[opp.club].code);
    attr(out, "opponentlocation", opp.location);
    attr(out, "opponentname", opp.nickname);
    out += "/>\n      <results";
    // Scores are given by position, home then away, not from this team's view.
    attr(out, "homescore", g.runs[1]);
    attr(out, "awayscore", g.runs[0]);
    int w = g.winner();
    // winner() counts sides from 1, so the winner matches side + 1: for the home team (side 1), 2
    // gives "W", 1 gives "L", and any other value gives "T".
    attr(out, "result", w == side + 1 ? "W" : w == other + 1 ? "L" : "T");
    attr(out, "wins", g.wins[side]);
    attr(out, "losses", g.losses[side]);
    // Ranks of 0 or less are left out.
    if (g.leagueRank[side] > 0) attr(out, "leaguerank", g.leagueRank[side]);
    if (g.divisionRank[side] > 0) attr(out, "divisionrank", g.divisionRank[side]);
    out += "/>\n    </game>\n";
  }
  out += "  </games>\n</team>\n";
  return out;
}

PlayByPlay::Filed DocumentRenderer::filed(int game) const {
  const auto& g = data_.games()[game];
  const BaseballData::TeamSeason& home = data_.teamSeasons()[g.team[1]];
  // Retrosheet files a regular-season game with its home club's games, a post-season one with its round's.
  std::string name = std::to_string(g.date / 10000);
  switch (g.kind) {
    case BaseballData::Regular: return {name + home.retro + ".EV", false};
    case BaseballData::WorldSeries: return {name + "WS", true};
    case BaseballData::LeagueSeries: return {name + home.league + "CS", true};
    case BaseballData::DivisionSeries: return {name + home.league + "D", true};
    case BaseballData::WildCard: return {name + home.league + "W", true};
  }
  // A kind not listed above gets a default-constructed Filed.
  return {};
}

std::string DocumentRenderer::game(int gameIndex) const {
  const auto& g = data_.games()[gameIndex];
  std::string id = g.id(data_);
  // Splits a yyyymmdd date the same way schedule() does.
  int year = g.date / 10000, month = g.date / 100 % 100, day = g.date % 100;
  std::string out = kHeader;
  out.reserve(8192);
  out += "<gamedata>\n  <game";
  attr(out, "id", id);
  attr(out, "year", std::to_string(year));
  attr(out, "monthtext", monthName(month));
  attr(out, "daytext", std::to_string(day));
  attr(out, "dayofweek", dayName(g.dayOfWeek));
  if (g.park >= 0) {
    attr(out, "parkname", data_.parks()[g.park].name);
    attr(out, "parklocation", data_.parks()[g.park].city);
  }
  out += ">\n";
  const char* sides[2] = {"away", "home"};
  for (int side = 0; side < 2; ++side) {
    out += "    <";
    out += sides[side];
    attr(out, "runs", g.runs[side]);
    out += ">\n";
    appendClubInfo(out, g.team[side], "      ");
    out += "    </";
    out += sides[side];
    out += ">\n";
  }
  out += "  </game>\n";

  std::string playByPlay, finalStats;
  // events is true only with a PlayByPlay present and a render that returned true; render fills
  // both strings.
  bool events = playByPlay_ && playByPlay_->render(id, year, filed(gameIndex), playByPlay, finalStats);
  // Event final stats are copied as given, with a newline added when they lack one so the closing
  // tags start on a new line.
  if (events && !finalStats.empty()) {
    out += finalStats;
    if (finalStats.back() != '\n') out += '\n';
  } else {
    // The game log's starting line-ups and starting pitchers.
    out += "  <finalstats>\n";
    const auto& players = data_.players();
    auto player = [&](int p) {
      // A negative index marks an empty slot, which is skipped.
      if (p < 0) return;
      out += "        <player";
      attr(out, "id", players[p].id);
      attr(out, "firstname", players[p].firstName);
      attr(out, "lastname", players[p].lastName);
      out += "/>\n";
    };
    for (int side = 0; side < 2; ++side) {
      out += "    <";
      out += sides[side];
      out += ">\n      <batting>\n";
      // Nine batting slots per side, then the one starting pitcher.
      for (int i = 0; i < 9; ++i) player(g.starters[side][i]);
      out += "      </batting>\n      <pitching>\n";
      player(g.startingPitcher[side]);
      out += "      </pitching>\n    </";
      out += sides[side];
      out += ">\n";
    }
    out += "  </finalstats>\n";
  }
  // Innings appear only when the events render succeeded; the game-log fallback has none.
  if (events && !playByPlay.empty()) {
    out += playByPlay;
    if (playByPlay.back() != '\n') out += '\n';
  }
  out += "</gamedata>\n";
  return out;
}

std::string DocumentRenderer::standings(int year) const {
  std::string out = kHeader;
  // Reserves 1 MiB up front, since a season has one day element per date.
  out.reserve(1 << 20);
  out += "<zephlin>\n  <standings";
  attr(out, "year", year);
  // Written as 0 or 1, depending on whether the data records divisions for that year.
  attr(out, "divisionsAvailable", data_.divisionsIn(year) ? 1L : 0L);
  out += ">\n";
  const auto& seasons = data_.teamSeasons();
  SeasonStandings::compute(data_, year, [&](const SeasonStandings::Day& day) {
    out += "    <day";
    attr(out, "date", day.date);
    out += ">\n";
    for (const auto& league : day.leagues) {
      // League and division codes become element names: only plain ones can.
      auto plain = [](const std::string& code) {
        // A code must start with a letter and hold only letters and digits: "AL" passes, while ""
        // or "2A" fails and the whole league or list is skipped with its teams.
        if (code.empty() || !std::isalpha(static_cast<unsigned char>(code[0]))) return false;
        for (char c : code)
          if (!std::isalnum(static_cast<unsigned char>(c))) return false;
        return true;
      };
      if (!plain(league.code)) continue;
      out += "      <";
      out += league.code;
      out += ">\n";
      for (const auto& list : league.lists) {
        if (!plain(list.code)) continue;
        // The list coded "league" covers the whole league, so its teams show their league rank;
        // every other list shows division rank.
        bool whole = list.code == "league";
        out += "        <";
        out += list.code;
        out += ">\n";
        for (int ei : list.entries) {
          // List entries are indices into the day's entries, which point at team seasons.
          const auto& e = day.entries[ei];
          const auto& s = seasons[e.season];
          out += "          <team";
          attr(out, "id", data_.clubs()[s.club].code);
          attr(out, "location", s.location);
          attr(out, "name", s.nickname);
          attr(out, "rank", whole ? e.leagueRank : e.divisionRank);
          attr(out, "wins", e.wins);
          attr(out, "losses", e.losses);
          out += "/>\n";
        }
        out += "        </";
        out += list.code;
        out += ">\n";
      }
      out += "      </";
      out += league.code;
      out += ">\n";
    }
    out += "    </day>\n";
  });
  out += "  </standings>\n</zephlin>\n";
  return out;
}

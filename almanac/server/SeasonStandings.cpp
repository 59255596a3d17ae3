/*
 * Replays one year's regular-season games date by date into standings. The entries and the league
 * and division lists are built once. After each date, that date's decisions are added and every
 * list is sorted again, then the day goes to onDay. The same Day is reused for every date, so wins
 * and losses are running totals. Lists hold indexes into the entries, so sorting moves only
 * indexes.
 */
#include "SeasonStandings.h"

#include <algorithm>
#include <map>

namespace {

// Winning percentage compared exactly; a club without a decision counts as .500.
int comparePct(const SeasonStandings::Entry& a, const SeasonStandings::Entry& b) {
  // Compares by cross-multiplying, with no division: 3-1 against 2-1 gives 3*3=9 against 2*4=8, so
  // a ranks higher.
  long aw = a.wins, ad = a.wins + a.losses, bw = b.wins, bd = b.wins + b.losses;
  // A club with no decisions is counted as 1 of 2, which is .500.
  if (ad == 0) aw = 1, ad = 2;
  if (bd == 0) bw = 1, bd = 2;
  long lhs = aw * bd, rhs = bw * ad;
  return lhs > rhs ? 1 : lhs < rhs ? -1 : 0;
}

// Codes other than E, C and W sort after them, and among themselves alphabetically.
int divisionOrder(const std::string& code) {
  if (code == "E") return 0;
  if (code == "C") return 1;
  if (code == "W") return 2;
  return 3;
}

}  // namespace

void SeasonStandings::compute(const BaseballData& data, int year, const std::function<void(const Day&)>& onDay) {
  const auto& seasons = data.teamSeasons();
  const auto& games = data.games();
  const std::vector<int>& clubs = data.seasonsOfYear(year);
  const std::vector<int>& played = data.regularGamesOfYear(year);
  if (played.empty()) return;

  Day day;
  std::map<int, int> local;  // team season -> entry
  for (int s : clubs) {
    if (seasons[s].regularGames == 0 && seasons[s].games.empty()) continue;
    local[s] = static_cast<int>(day.entries.size());
    Entry e;
    e.season = s;
    day.entries.push_back(e);
  }

  // Leagues and their divisions, fixed for the season.
  std::map<std::string, std::map<std::string, std::vector<int>>> shape;
  for (size_t i = 0; i < day.entries.size(); ++i) {
    const auto& ts = seasons[day.entries[i].season];
    shape[ts.league][ts.division].push_back(static_cast<int>(i));
  }
  for (auto& lg : shape) {
    League league;
    league.code = lg.first;
    std::vector<std::string> divisions;
    std::vector<int> all;
    for (auto& dv : lg.second) {
      // A club with an empty division code appears only in the league list.
      if (!dv.first.empty()) divisions.push_back(dv.first);
      all.insert(all.end(), dv.second.begin(), dv.second.end());
    }
    std::sort(divisions.begin(), divisions.end(), [](const std::string& a, const std::string& b) {
      int oa = divisionOrder(a), ob = divisionOrder(b);
      return oa != ob ? oa < ob : a < b;
    });
    for (const std::string& d : divisions) league.lists.push_back({d, lg.second[d]});
    league.lists.push_back({"league", all});
    day.leagues.push_back(std::move(league));
  }

  auto rankList = [&](List& list, bool division) {
    std::sort(list.entries.begin(), list.entries.end(), [&](int x, int y) {
      const Entry& a = day.entries[x];
      const Entry& b = day.entries[y];
      int c = comparePct(a, b);
      if (c) return c > 0;
      if (a.wins != b.wins) return a.wins > b.wins;
      if (a.losses != b.losses) return a.losses < b.losses;
      const auto& na = seasons[a.season].nickname;
      const auto& nb = seasons[b.season].nickname;
      if (na != nb) return na < nb;
      // These tie-breaks fix the order only. The ranks below depend on percentage alone, so sorted
      // .600, .500, .500, .400 get ranks 1, 2, 2, 4.
      return a.season < b.season;
    });
    int rank = 0;
    for (size_t i = 0; i < list.entries.size(); ++i) {
      Entry& e = day.entries[list.entries[i]];
      if (i == 0 || comparePct(day.entries[list.entries[i - 1]], e) != 0) rank = static_cast<int>(i) + 1;
      if (division)
        e.divisionRank = rank;
      else
        e.leagueRank = rank;
    }
  };

  size_t i = 0;
  while (i < played.size()) {
    day.date = games[played[i]].date;
    // Takes every consecutive game with the same date. A date that appears again later is reported
    // as another day.
    for (; i < played.size() && games[played[i]].date == day.date; ++i) {
      const auto& g = games[played[i]];
      int w = g.winner();
      // No decision counts for neither side. For w of 1 or 2, team[w-1] won and team[2-w] lost.
      // Clubs skipped above are not counted.
      if (!w) continue;
      auto win = local.find(g.team[w - 1]);
      auto lose = local.find(g.team[2 - w]);
      if (win != local.end()) ++day.entries[win->second].wins;
      if (lose != local.end()) ++day.entries[lose->second].losses;
    }
    for (League& lg : day.leagues)
      for (List& list : lg.lists) rankList(list, list.code != "league");
    onDay(day);
  }
}

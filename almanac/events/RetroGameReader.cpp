/*
 * Replays one game's records, in file order, into a RetroGame. Replay holds the running state:
 * each side's batting order, fielders and current pitcher, plus the runners on base, the inning,
 * half, outs and score. run feeds each record to record, which sends start and sub records to
 * lineup and play records to play. play parses the event with RetroPlay and narrates it from the
 * state before the play. It then moves the runners and adds the outs and runs. Any inconsistency
 * is logged as a problem tagged with the game id and file line, and the replay goes on.
 */
#include "RetroGameReader.h"

#include "PlayNarrator.h"
#include "CsvReader.h"
#include "RetroPlay.h"
#include "RetroRoster.h"

#include <unordered_map>

namespace {

// Indexed by base number: 0 is the batter's plate, 1-3 are the bases, and 4 is home as a
// destination.
const char* const kBaseName[] = {"home", "first", "second", "third", "home"};

// Takes an optional leading minus and at most nine characters including it, so the value fits an
// int; empty input and "-" alone fail.
bool toInt(std::string_view s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  size_t i = 0;
  bool negative = s[0] == '-';
  if (negative) i = 1;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

class Replay {
 public:
  Replay(const RetroRoster& roster, const std::string& file, int firstLine, bool withText)
      : roster_(roster), line_(firstLine), withText_(withText) {
    game_.file = file;
    game_.line = firstLine;
  }

  RetroGame run(std::string_view text);

 private:
  // The arrays are indexed by the batting-order or position number itself, so index 0 stays
  // unused.
  struct Team {
    std::string pitcher;
    std::string slot[10];      // batting order 1-9
    std::string position[11];  // fielding positions 1-10
  };

  // Tags the problem with whatever game id is known so far and the current file line; record
  // re-tags earlier problems once the id is read.
  void problem(const std::string& what) { game_.problems.push_back({game_.id, game_.file, line_, what}); }
  void record(const std::vector<std::string_view>& f);
  void lineup(const std::vector<std::string_view>& f, bool starting);
  void play(const std::vector<std::string_view>& f);
  void appear(std::vector<RetroGame::Player>& list, const std::string& id);
  std::string lastName(const std::string& id) const;

  const RetroRoster& roster_;
  RetroGame game_;
  int line_;
  bool withText_;
  bool sawId_ = false;
  Team teams_[2];
  std::string bases_[4];  // [1..3] runner ids
  int inning_ = 0;
  int half_ = -1;
  int outs_ = 0;
  bool halfOver_ = true;  // three outs made: the next play starts a new half
  int score_[2] = {0, 0};
  std::unordered_map<std::string, RetroRoster::Name> lineupNames_;  // names of start and sub records
};

// Prefers the roster's last name, then the last name from a start or sub record, and falls back to
// the player id.
std::string Replay::lastName(const std::string& id) const {
  if (const RetroRoster::Name* n = roster_.find(id)) {
    if (!n->last.empty()) return n->last;
  }
  auto it = lineupNames_.find(id);
  if (it != lineupNames_.end() && !it->second.last.empty()) return it->second.last;
  return id;
}

// Adds a player at most once per list, keeping the order of first appearance. The name comes from
// the roster, else from the lineup records; failing both, the id stands as the last name.
void Replay::appear(std::vector<RetroGame::Player>& list, const std::string& id) {
  for (const RetroGame::Player& p : list)
    if (p.id == id) return;
  RetroGame::Player p;
  p.id = id;
  if (const RetroRoster::Name* n = roster_.find(id)) {
    p.firstName = n->first;
    p.lastName = n->last;
  } else {
    auto it = lineupNames_.find(id);
    if (it != lineupNames_.end()) {
      p.firstName = it->second.first;
      p.lastName = it->second.last;
    } else {
      p.lastName = id;
    }
  }
  list.push_back(p);
}

void Replay::lineup(const std::vector<std::string_view>& f, bool starting) {
  int team = 0, order = 0, pos = 0;
  // Six fields: record type, id, name, team, batting order, position. Order 0 keeps the player out
  // of the batting order. Positions 11 and 12 pass this check.
  if (f.size() != 6 || f[1].empty() || !toInt(f[3], team) || !toInt(f[4], order) || !toInt(f[5], pos) || team < 0 ||
      team > 1 || order < 0 || order > 9 || pos < 1 || pos > 12) {
    problem(std::string("cannot read the ") + (starting ? "start" : "sub") +
            " record (player, name, team 0/1, batting order 0-9, position 1-12)");
    return;
  }
  std::string id(f[1]);
  // The first name seen for an id wins. The full name splits at its first space, so "Ann Lee Cole"
  // gives first "Ann" and last "Lee Cole"; a one-word name is all last name.
  if (!lineupNames_.count(id)) {
    std::string full(f[2]);
    size_t space = full.find(' ');
    RetroRoster::Name n;
    if (space == std::string::npos)
      n.last = full;
    else {
      n.first = full.substr(0, space);
      n.last = full.substr(space + 1);
    }
    lineupNames_.emplace(id, n);
  }
  Team& t = teams_[team];
  bool home = team == 1;
  if (order >= 1) {
    appear(home ? game_.homeBatters : game_.awayBatters, id);
    // The old id is copied before the slot is overwritten, so the runner swap below can still find
    // the replaced player on base.
    std::string old = t.slot[order];
    t.slot[order] = id;
    // A pinch runner takes the base of the man whose place in the order he takes.
    if (!old.empty() && old != id) {
      for (int b = 1; b <= 3; ++b)
        if (bases_[b] == old) bases_[b] = id;
    }
  }
  // Position 1 makes him his team's pitcher, so later plays against his side record him as
  // pitcherId.
  if (pos == 1) {
    appear(home ? game_.homePitchers : game_.awayPitchers, id);
    t.pitcher = id;
  }
  // Positions 11 and 12 get no fielding slot.
  if (pos <= 10) t.position[pos] = id;
}

void Replay::play(const std::vector<std::string_view>& f) {
  int inning = 0, team = 0;
  // Seven fields: play, inning, team, batter, count, pitches, event.
  if (f.size() != 7 || !toInt(f[1], inning) || !toInt(f[2], team) || inning < 1 || team < 0 || team > 1 ||
      f[3].empty()) {
    problem("cannot read the play record (inning, team 0/1, batter, count, pitches, event)");
    return;
  }
  // A change of inning or batting team starts a new half. If the previous half ended without three
  // outs, this is reported and its runners are cleared; a third out has already cleared them.
  if (inning != inning_ || team != half_) {
    if (!halfOver_ && half_ >= 0)
      problem("a new half-inning begins after " + std::to_string(outs_) + (outs_ == 1 ? " out" : " outs"));
    if (inning < inning_) problem("innings out of order");
    if (!halfOver_) {
      for (int b = 1; b <= 3; ++b) bases_[b].clear();
    }
    inning_ = inning;
    half_ = team;
    outs_ = 0;
    halfOver_ = false;
  }
  std::string eventField(f[6]);
  // A bare NP record produces no event and changes no state beyond the half-inning switch above.
  if (eventField == "NP") return;

  // Tells the parser which bases hold runners before the play, so that it can force them and score
  // them on home runs. Index 0 is the batter and stays false.
  bool occupied[4] = {false, !bases_[1].empty(), !bases_[2].empty(), !bases_[3].empty()};
  RetroPlay p = RetroPlay::parse(eventField, occupied);
  if (!p.error.empty()) {
    problem(p.error + " in \"" + eventField + "\"");
    return;
  }
  if (p.kind == RetroPlay::Kind::NoPlay) return;
  // The play is still applied after this problem, so the replay carries on.
  if (halfOver_) problem("a play after the third out: \"" + eventField + "\"");

  std::string batter(f[3]);
  Team& offence = teams_[team];
  Team& defence = teams_[1 - team];
  {
    bool inLineup = false;
    // A batter whom no start or sub record put in the batting order still joins his side's batters
    // list.
    for (int s = 1; s <= 9; ++s) inLineup = inLineup || offence.slot[s] == batter;
    if (!inLineup) appear(team == 1 ? game_.homeBatters : game_.awayBatters, batter);
  }

  RetroGame::Event ev;
  ev.inning = inning;
  ev.half = team;
  ev.batterId = batter;
  ev.pitcherId = defence.pitcher;
  ev.line = line_;
  // Two characters, balls then strikes: "31" gives 3 balls and 1 strike. A digit out of range, or
  // any other length, leaves -1.
  if (f[4].size() == 2) {
    char b = f[4][0], s = f[4][1];
    ev.balls = b >= '0' && b <= '4' ? b - '0' : -1;
    ev.strikes = s >= '0' && s <= '3' ? s - '0' : -1;
  }
  // Maps the parsed kind to its result-class text. Both double kinds read "Double", and both
  // pickoff kinds read "Pickoff".
  ev.result = [&]() -> const char* {
    using K = RetroPlay::Kind;
    switch (p.kind) {
      case K::Out: return "Generic Out";
      case K::Strikeout: return "Strikeout";
      case K::Walk: return "Nonintentional Walk";
      case K::IntentionalWalk: return "Intentional Walk";
      case K::HitByPitch: return "Hit By Pitch";
      case K::Single: return "Single";
      case K::Double:
      case K::GroundRuleDouble: return "Double";
      case K::Triple: return "Triple";
      case K::HomeRun: return "Homerun";
      case K::Error: return "Error";
      case K::FieldersChoice: return "Fielder's Choice";
      case K::FoulError: return "Foul Error";
      case K::Interference: return "Interference";
      case K::StolenBase: return "Stolen Base";
      case K::CaughtStealing: return "Caught Stealing";
      case K::Pickoff:
      case K::PickoffCaughtStealing: return "Pickoff";
      case K::WildPitch: return "Wild Pitch";
      case K::PassedBall: return "Passed Ball";
      case K::Balk: return "Balk";
      case K::DefensiveIndifference: return "Defensive Indifference";
      case K::OtherAdvance: return "Other Advance";
      case K::NoPlay: break;
    }
    return "Result not found";
  }();
  // The scene is built before the moves below are applied, so the narration sees the runners and
  // fielders as the play began.
  if (withText_) {
    PlayNarrator::Scene scene;
    scene.batter = lastName(batter);
    for (int b = 1; b <= 3; ++b)
      if (!bases_[b].empty()) scene.runners[b] = lastName(bases_[b]);
    for (int pos = 1; pos <= 9; ++pos)
      if (!defence.position[pos].empty()) scene.fielders[pos] = lastName(defence.position[pos]);
    scene.pitches = std::string(f[5]);
    ev.text = PlayNarrator::describe(p, scene);
  }

  // Everyone who moved leaves his base first, so that runners may move up into bases just vacated.
  std::string next[4] = {"", bases_[1], bases_[2], bases_[3]};
  // First pass: every runner named in a move leaves his base in next. A move from an empty base is
  // reported but still applied.
  for (const RetroPlay::Move& m : p.moves) {
    if (m.from >= 1) {
      if (bases_[m.from].empty())
        problem(std::string("no runner on ") + kBaseName[m.from] + " in \"" + eventField + "\"");
      next[m.from].clear();
    }
  }
  // Second pass: runners who end on a base (not out, not scoring) are placed. Second may already
  // be free because its runner left in the first pass.
  for (const RetroPlay::Move& m : p.moves) {
    if (m.out || m.to == RetroPlay::kHome) continue;
    // who is read from bases_, which still holds the state before the play, so the order of the
    // moves does not change who lands where.
    std::string who = m.from == 0 ? batter : bases_[m.from];
    if (!next[m.to].empty())
      problem(std::string("two runners on ") + kBaseName[m.to] + " after \"" + eventField + "\"");
    next[m.to] = who;
  }
  // Runners not named in any move keep their bases, because next started as a copy of bases_.
  for (int b = 1; b <= 3; ++b) bases_[b] = next[b];
  score_[team] += p.runs;
  outs_ += p.outs;
  if (outs_ > 3) problem("more than three outs in the half-inning at \"" + eventField + "\"");
  // Events report at most three outs, even when the count went over.
  ev.outs = outs_ > 3 ? 3 : outs_;
  ev.awayScore = score_[0];
  ev.homeScore = score_[1];
  game_.events.push_back(std::move(ev));
  // The third out clears the bases and ends the half; a further play before the half changes is
  // then reported by the halfOver_ check.
  if (outs_ >= 3) {
    for (int b = 1; b <= 3; ++b) bases_[b].clear();
    halfOver_ = true;
  }
}

// Dispatches on the first field. Every record except id needs the id record to have come first.
void Replay::record(const std::vector<std::string_view>& f) {
  std::string_view type = f[0];
  if (type == "id") {
    if (sawId_) {
      problem("a second id record inside one game");
      return;
    }
    sawId_ = true;
    if (f.size() < 2 || f[1].size() != 12) problem("cannot read the game id");
    if (f.size() >= 2) game_.id = std::string(f[1]);
    // Problems logged before the id, such as records that came ahead of it, get the id now too.
    for (RetroProblem& p : game_.problems) p.gameId = game_.id;
    return;
  }
  if (!sawId_) {
    problem("a record before the game's id record");
    return;
  }
  if (type == "play") {
    play(f);
  } else if (type == "start" || type == "sub") {
    lineup(f, type == "start");
  } else if (type == "info") {
    if (f.size() < 2) {
      problem("cannot read the info record (info, type, value)");
      return;
    }
    // Only visteam, hometeam and date are kept; a record with no value field stores an empty
    // string.
    std::string value = f.size() >= 3 ? std::string(f[2]) : std::string();
    if (f[1] == "visteam")
      game_.awayTeam = value;
    else if (f[1] == "hometeam")
      game_.homeTeam = value;
    else if (f[1] == "date")
      game_.date = value;
  } else if (type == "com" || type == "version") {
    // Comments and the file version carry nothing the play-by-play needs.
  } else if (type == "data") {
    int er = 0;
    // An earned-run record is checked only for its shape; its value is not used.
    if (f.size() != 4 || f[1] != "er" || f[2].empty() || !toInt(f[3], er))
      problem("cannot read the data record (data, er, pitcher, earned runs)");
  } else if (type == "radj") {
    int base = 0;
    if (f.size() != 3 || f[1].empty() || !toInt(f[2], base) || base < 1 || base > 3) {
      problem("cannot read the radj record (radj, runner, base 1-3)");
      return;
    }
    // Places the named runner on the given base directly, replacing whoever was there.
    bases_[base] = std::string(f[1]);
  } else if (type == "badj" || type == "padj" || type == "ladj" || type == "presadj") {
    // Batting side, pitching hand, batting out of turn and charged pitcher do not change who bats or scores.
    if (f.size() != 3) problem("cannot read the " + std::string(type) + " record (three fields)");
  } else {
    problem("unknown record type \"" + std::string(type) + "\"");
  }
}

RetroGame Replay::run(std::string_view text) {
  const int firstLine = line_;
  CsvReader reader(text);
  std::vector<std::string_view> fields;
  while (reader.next(fields)) {
    // Turns the reader's line within text into the line in the file, with text starting at
    // firstLine.
    line_ = firstLine + reader.line() - 1;
    record(fields);
  }
  // With no id record, every problem keeps an empty game id.
  if (!sawId_) problem("no id record");
  game_.awayRuns = score_[0];
  game_.homeRuns = score_[1];
  return std::move(game_);
}

}  // namespace

// Each call builds a fresh Replay, so no state carries over from one game to the next.
RetroGame RetroGameReader::read(std::string_view text, const RetroRoster& roster, const std::string& fileName,
                                int firstLine, bool withText) {
  Replay replay(roster, fileName, firstLine, withText);
  return replay.run(text);
}

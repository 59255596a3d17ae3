/*
 * Turns one parsed play and its scene (batter, runner and fielder names, the pitch string) into
 * English sentences. A Builder collects them in a fixed order: the batter's sentence, then the
 * runner events (steals, pickoffs, wild pitches), then any base moves no sentence has told yet.
 * The described_ flags, kept per starting base, carry that knowledge between the three steps so
 * that no runner's move is told twice. The sentences are joined with spaces, each closed by a
 * period.
 */
#include "PlayNarrator.h"

#include <cstring>
#include <vector>

namespace {

using Kind = RetroPlay::Kind;
using Move = RetroPlay::Move;

// Indexed by fielder number 1 to 9; slot 0 is empty so that a position number indexes it directly.
const char* const kWhere[] = {"",      "the pitcher", "the catcher", "first",  "second",
                              "third", "shortstop",   "left",        "center", "right"};
const char* const kPosition[] = {
    "",          "pitcher",      "catcher",        "first baseman", "second baseman", "third baseman",
    "shortstop", "left fielder", "center fielder", "right fielder"};
// Both 0 and 4 read "home": 0 is where the batter starts and 4 is where a runner scores, so a
// move's from or to indexes it directly.
const char* const kBase[] = {"home", "first", "second", "third", "home"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class Trajectory { Unknown, Ground, Line, Fly, Pop };

// "G", "G6M", "L9LS", "F78XD", "BG25": a batted-ball type, optionally followed by where it went.
bool trajectoryOf(const std::string& mod, Trajectory& t, std::string& where) {
  size_t n = 0;
  // n counts the type letters: two for a B followed by G, P or L, one for a lone G, L, F or P.
  if (mod.size() >= 2 && mod[0] == 'B' && (mod[1] == 'G' || mod[1] == 'P' || mod[1] == 'L'))
    n = 2;
  else if (!mod.empty() && (mod[0] == 'G' || mod[0] == 'L' || mod[0] == 'F' || mod[0] == 'P'))
    n = 1;
  else
    return false;
  // A letter right after the type means this is another modifier, not a trajectory: "FL" or "GDP"
  // is refused here, while "F78XD" gives Fly with "78", the digits stopping at X.
  if (mod.size() > n && !isDigit(mod[n])) return false;
  // mod[n-1] is the type letter itself, so "BG25" gives Ground and "BP" falls to the default, Pop.
  switch (mod[n - 1]) {
    case 'G': t = Trajectory::Ground; break;
    case 'L': t = Trajectory::Line; break;
    case 'F': t = Trajectory::Fly; break;
    default: t = Trajectory::Pop; break;
  }
  where.clear();
  for (size_t i = n; i < mod.size() && isDigit(mod[i]); ++i) where += mod[i];
  return true;
}

struct Batted {
  Trajectory trajectory = Trajectory::Unknown;
  std::string location;  // digits of the hit location, e.g. "78"
};

// The first trajectory and the first location found win; a modifier of digits alone, such as "78",
// supplies the location when none was found yet.
Batted battedBall(const RetroPlay& play) {
  Batted b;
  for (const std::string& mod : play.modifiers) {
    Trajectory t;
    std::string where;
    if (trajectoryOf(mod, t, where)) {
      if (b.trajectory == Trajectory::Unknown) b.trajectory = t;
      if (b.location.empty()) b.location = where;
    } else if (b.location.empty() && !mod.empty() && isDigit(mod[0])) {
      for (char c : mod) {
        if (!isDigit(c)) break;
        b.location += c;
      }
    }
  }
  return b;
}

// Where a hit went, "to left-center" style, from the location or else the first fielder; empty when unknown.
std::string hitDirection(const RetroPlay& play, const Batted& b) {
  // The two gaps are tested before any single fielder: a location of "78XD" gives " to
  // left-center".
  if (b.location.compare(0, 2, "78") == 0) return " to left-center";
  if (b.location.compare(0, 2, "89") == 0) return " to right-center";
  // Otherwise the first listed fielder, else the location's first digit: no fielders and location
  // "9" give " to right".
  int f = 0;
  if (!play.fielders.empty())
    f = play.fielders.front();
  else if (!b.location.empty())
    f = b.location[0] - '0';
  if (f >= 1 && f <= 9) return std::string(" to ") + kWhere[f];
  return std::string();
}

class Builder {
 public:
  Builder(const RetroPlay& play, const PlayNarrator::Scene& scene) : play_(play), scene_(scene) {}

  std::string run();

 private:
  // Base 0 is the batter, 1 to 3 the runners; an empty name falls back to a generic one.
  std::string runner(int base) const {
    if (base == 0) return scene_.batter.empty() ? std::string("The batter") : scene_.batter;
    if (base >= 1 && base <= 3 && !scene_.runners[base].empty()) return scene_.runners[base];
    return "The runner";
  }
  std::string fielder(int pos) const {
    if (pos < 1 || pos > 9) return "the fielder";
    if (!scene_.fielders[pos].empty()) return scene_.fielders[pos];
    return std::string("the ") + kPosition[pos];
  }
  std::string errorBy(int pos, bool throwing) const {
    return std::string(throwing ? " on a throwing error by " : " on an error by ") + fielder(pos);
  }
  // The first move starting from that base, or null when nobody moved from it.
  const Move* moveFrom(int base) const {
    for (const Move& m : play_.moves)
      if (m.from == base) return &m;
    return nullptr;
  }
  void say(const std::string& sentence) {
    if (!sentence.empty()) sentences_.push_back(sentence);
  }

  std::string batterSentence();
  std::string fieldedOut(const Batted& b);
  void runnerEvents();
  void remainingMoves();

  const RetroPlay& play_;
  const PlayNarrator::Scene& scene_;
  std::vector<std::string> sentences_;
  // Indexed by starting base 0 to 3; set once a sentence has said where that man ended up, so that
  // remainingMoves skips his move.
  bool described_[4] = {false, false, false, false};
};

std::string Builder::fieldedOut(const Batted& b) {
  const std::string& who = runner(0);
  int first = play_.fielders.empty() ? 0 : play_.fielders.front();
  std::string to = first >= 1 && first <= 9 ? std::string(" to ") + kWhere[first] : std::string();
  auto mod = [&](const char* m) { return play_.hasModifier(m); };
  // A triple play is tested before a double play, and an explicit modifier such as LTP wins over
  // the batted-ball trajectory.
  if (mod("GTP") || mod("LTP") || mod("TP")) {
    if (mod("LTP") || b.trajectory == Trajectory::Line) return who + " lined into a triple play";
    if (mod("GTP") || b.trajectory == Trajectory::Ground) return who + " grounded into a triple play";
    return who + " hit into a triple play";
  }
  if (mod("GDP") || mod("LDP") || mod("FDP") || mod("BGDP") || mod("BPDP") || mod("DP")) {
    // GDP suppresses the trajectory-based wordings, so GDP with a line drive still says "grounded
    // into a double play".
    if (mod("LDP") || (!mod("GDP") && b.trajectory == Trajectory::Line)) return who + " lined into a double play";
    if (mod("FDP") || (!mod("GDP") && b.trajectory == Trajectory::Fly)) return who + " flied into a double play";
    if (mod("BPDP") || (!mod("GDP") && b.trajectory == Trajectory::Pop)) return who + " popped into a double play";
    if (mod("GDP") || mod("BGDP") || b.trajectory == Trajectory::Ground) return who + " grounded into a double play";
    return who + " hit into a double play";
  }
  const Move* bm = moveFrom(0);
  bool batterOut = bm && bm->out;
  // SF and SH are tested before batterOut; a batter who was not out and hit neither reached while
  // the out was made on another runner.
  if (mod("SF")) return who + " hit a sacrifice fly" + to;
  if (mod("SH")) return batterOut ? who + " sacrificed" : who + " reached on a sacrifice bunt";
  if (!batterOut) return who + " reached on a force out";
  if (mod("FL") &&
      (b.trajectory == Trajectory::Fly || b.trajectory == Trajectory::Pop || b.trajectory == Trajectory::Unknown))
    return who + " fouled out" + to;
  switch (b.trajectory) {
    case Trajectory::Ground: return who + " grounded out" + to;
    case Trajectory::Line: return who + " lined out" + to;
    case Trajectory::Fly: return who + " flied out" + to;
    case Trajectory::Pop: return who + " popped out" + to;
    default: break;
  }
  // With no trajectory known, an outfielder (7 to 9) first implies a fly, and more than one
  // fielder implies a throw: fielders 6 then 3 give "grounded out to shortstop".
  if (first >= 7) return who + " flied out" + to;
  if (play_.fielders.size() > 1) return who + " grounded out" + to;
  return who + " made an out" + to;
}

std::string Builder::batterSentence() {
  const std::string& who = runner(0);
  Batted b = battedBall(play_);
  // Stays -1 for a foul error, so any batter move recorded with one is always added below.
  int implied = -1;  // the base the sentence says the batter reached; 0 when it says he was out
  std::string s;
  switch (play_.kind) {
    case Kind::Single:
      s = who + " singled" + hitDirection(play_, b);
      implied = 1;
      break;
    case Kind::Double:
      s = who + " doubled" + hitDirection(play_, b);
      implied = 2;
      break;
    case Kind::GroundRuleDouble:
      s = who + " hit a ground-rule double" + hitDirection(play_, b);
      implied = 2;
      break;
    case Kind::Triple:
      s = who + " tripled" + hitDirection(play_, b);
      implied = 3;
      break;
    case Kind::HomeRun:
      // A home run with 4 runs is a grand slam; one with fielders listed or an IPHR modifier is
      // told as inside the park.
      if (play_.runs == 4)
        s = who + " hit a grand slam" + hitDirection(play_, b);
      else if (!play_.fielders.empty() || play_.hasModifier("IPHR"))
        s = who + " hit an inside-the-park home run" + hitDirection(play_, b);
      else
        s = who + " homered" + hitDirection(play_, b);
      implied = 4;
      break;
    case Kind::Walk:
      s = who + " walked";
      implied = 1;
      break;
    case Kind::IntentionalWalk:
      s = who + " was intentionally walked";
      implied = 1;
      break;
    case Kind::HitByPitch:
      s = who + " was hit by a pitch";
      implied = 1;
      break;
    case Kind::Error: {
      bool throwing = false;
      // Any modifier beginning with TH makes the error a throwing one.
      for (const std::string& m : play_.modifiers)
        if (m.compare(0, 2, "TH") == 0) throwing = true;
      s = who + " reached" + errorBy(play_.errorBy, throwing);
      implied = 1;
      break;
    }
    case Kind::FieldersChoice:
      s = who + " reached on a fielder's choice";
      implied = 1;
      break;
    case Kind::Interference:
      s = play_.errorBy == 2 ? who + " reached on catcher's interference"
                             : who + " reached on interference by " + fielder(play_.errorBy);
      implied = 1;
      break;
    case Kind::FoulError: s = "Error by " + fielder(play_.errorBy) + " on a foul fly"; break;
    case Kind::Strikeout: {
      // The last uppercase pitch letter is taken as the third strike: C reads looking; S, Q, T or
      // M swinging; L or O bunting.
      char last = 0;
      for (char c : scene_.pitches)
        if (c >= 'A' && c <= 'Z') last = c;
      if (last == 'C')
        s = who + " struck out looking";
      else if (last == 'S' || last == 'Q' || last == 'T' || last == 'M')
        s = who + " struck out swinging";
      else if (last == 'L' || last == 'O')
        s = who + " struck out bunting";
      else
        s = who + " struck out";
      implied = 0;
      break;
    }
    case Kind::Out: {
      s = fieldedOut(b);
      const Move* bm = moveFrom(0);
      // The batter reached when his move exists and is not an out, so a fielded play that put him
      // on first matches implied 1.
      implied = bm && !bm->out ? 1 : 0;
      break;
    }
    default: return std::string();
  }
  // Where the batter ended up when that is not what the sentence already says.
  const Move* bm = moveFrom(0);
  if (bm) {
    described_[0] = true;
    // A mismatch adds the batter's real end: a single with the batter's move to second gives " and
    // took second", and a single with him out at second gives " but was out at second".
    bool matches = implied == 0 ? bm->out : (!bm->out && bm->to == implied);
    if (!matches) {
      if (bm->out)
        s += std::string(" but was out at ") + kBase[bm->to];
      else if (implied == 0)
        s += std::string(" but reached ") + kBase[bm->to];
      else if (bm->to == 4)
        s += " and came around to score";
      else
        s += std::string(" and took ") + kBase[bm->to];
      if (bm->errorBy && !bm->out) s += errorBy(bm->errorBy, bm->throwingError);
    }
  }
  return s;
}

void Builder::runnerEvents() {
  for (const RetroPlay::RunnerEvent& ev : play_.runnerEvents) {
    switch (ev.kind) {
      case Kind::StolenBase: {
        // The runner comes from the base before the one stolen; a steal of home (base 4) is by the
        // runner from third.
        int from = ev.base - 1;
        const Move* m = moveFrom(from);
        std::string s = runner(from) + " stole " + kBase[ev.base];
        if (m) {
          described_[from] = true;
          if (m->out)
            s += std::string(" but was out at ") + kBase[m->to];
          else if (m->to == 4 && ev.base != 4)
            s += " and scored";
          else if (m->to > ev.base)
            s += std::string(" and took ") + kBase[m->to];
          if (!m->out && m->to > ev.base && m->errorBy) s += errorBy(m->errorBy, m->throwingError);
        }
        say(s);
        break;
      }
      case Kind::CaughtStealing:
      case Kind::PickoffCaughtStealing: {
        int from = ev.base - 1;
        const Move* m = moveFrom(from);
        // Marked even without a move, since the sentence then says the runner got back safely:
        // caught stealing second with no move gives "got back to first safely".
        described_[from] = true;
        if (m && m->out) {
          say(runner(from) +
              (ev.kind == Kind::CaughtStealing ? " was caught stealing " : " was picked off and caught stealing ") +
              kBase[ev.base]);
        } else if (m) {
          std::string s = runner(from) + (m->to == 4 ? " scored" : std::string(" was safe at ") + kBase[m->to]);
          say(s + errorBy(ev.errorBy ? ev.errorBy : m->errorBy, m->throwingError));
        } else {
          std::string s = runner(from) + " got back to " + kBase[from] + " safely";
          say(ev.errorBy ? s + errorBy(ev.errorBy, false) : s);
        }
        break;
      }
      case Kind::Pickoff: {
        const Move* m = moveFrom(ev.base);
        // Only an out with no error is a pickoff; anything else is told as an error on the throw,
        // and the runner's move is left for remainingMoves.
        if (m && m->out && ev.errorBy == 0) {
          described_[ev.base] = true;
          say(runner(ev.base) + " was picked off " + kBase[ev.base]);
        } else {
          say(std::string("Error by ") + fielder(ev.errorBy) + " on a pickoff throw to " + kBase[ev.base]);
        }
        break;
      }
      case Kind::WildPitch: say("Wild pitch by " + fielder(1)); break;
      case Kind::PassedBall: say("Passed ball by " + fielder(2)); break;
      case Kind::Balk: say("Balk by " + fielder(1)); break;
      case Kind::Error: say("Error by " + fielder(ev.errorBy)); break;
      case Kind::DefensiveIndifference:
        // Every runner move not yet told is credited to the indifference, scores included.
        for (const Move& m : play_.moves) {
          if (m.from >= 1 && !m.out && !described_[m.from]) {
            described_[m.from] = true;
            say(runner(m.from) + (m.to == 4 ? std::string(" scored") : " took " + std::string(kBase[m.to])) +
                " on defensive indifference");
          }
        }
        break;
      default: break;
    }
  }
}

void Builder::remainingMoves() {
  std::vector<std::string> scored;
  std::vector<std::string> others;
  for (const Move& m : play_.moves) {
    if (described_[m.from]) continue;
    std::string who = runner(m.from);
    if (m.out) {
      if (m.doubledOff)
        others.push_back(who + " doubled off " + kBase[m.to]);
      else
        others.push_back(who + " out at " + kBase[m.to]);
    } else if (m.to == 4 && !m.errorBy) {
      scored.push_back(who);
    } else if (m.to == 4) {
      others.push_back(who + " scored" + errorBy(m.errorBy, m.throwingError));
    } else if (m.from == 0) {
      others.push_back(who + " reached " + kBase[m.to] + (m.errorBy ? errorBy(m.errorBy, m.throwingError) : ""));
    } else {
      others.push_back(who + " to " + kBase[m.to] + (m.errorBy ? errorBy(m.errorBy, m.throwingError) : ""));
    }
  }
  if (!scored.empty()) {
    std::string s = scored[0];
    // The last name is joined with " and ", the rest with commas: A, B and C give "A, B and C
    // scored".
    for (size_t i = 1; i < scored.size(); ++i) s += (i + 1 == scored.size() ? " and " : ", ") + scored[i];
    say(s + " scored");
  }
  for (const std::string& s : others) say(s);
}

std::string Builder::run() {
  say(batterSentence());
  runnerEvents();
  remainingMoves();
  // A play that produced no sentence still says something, except a NoPlay, which stays empty.
  if (sentences_.empty()) {
    switch (play_.kind) {
      case Kind::OtherAdvance: say("The runners held"); break;
      case Kind::NoPlay: break;
      default: say("No advance"); break;
    }
  }
  std::string text;
  for (const std::string& s : sentences_) {
    if (!text.empty()) text += ' ';
    text += s;
    text += '.';
  }
  return text;
}

}  // namespace

std::string PlayNarrator::describe(const RetroPlay& play, const Scene& scene) {
  Builder builder(play, scene);
  return builder.run();
}

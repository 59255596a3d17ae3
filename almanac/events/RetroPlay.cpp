/*
 * Parses the event field of one play record into a RetroPlay. The result holds the play's kind,
 * fielders, modifiers and runner events, the moves of the batter and each runner, and the outs and
 * runs those moves make. parse strips marks and splits off the advances after the first top-level
 * period and the modifiers after top-level slashes. It classifies the basic play by its leading
 * characters, then merges the moves the play implies with the advances the record lists. A listed
 * advance overrides the implied move for that runner. Forces and home-run scoring use the bases
 * occupied before the play. On failure, error holds a message and parse returns what it had read
 * so far.
 */
#include "RetroPlay.h"

#include <cstring>

namespace {

using Kind = RetroPlay::Kind;

// When s is shorter than the prefix, compare sees only the rest of s, so the result is false
// rather than out of range.
bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits at every separator that is not inside parentheses.
std::vector<std::string> splitTopLevel(const std::string& s, char sep) {
  // Always returns at least one part, with empty parts between adjacent separators: "a;;b" gives
  // "a", "", "b".
  std::vector<std::string> parts;
  std::string cur;
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    // A ')' with no open '(' is ignored instead of making depth negative, so later separators
    // still split.
    if (c == ')' && depth > 0) --depth;
    if (c == sep && depth == 0) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// "1"-"3" and "H"/"B" as base numbers; -1 for anything else.
int baseOf(char c) {
  switch (c) {
    case 'B': return 0;
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    case 'H': return 4;
    default: return -1;
  }
}

// The fielder charged with an error inside a parameter such as "E5/TH" or "7E4"; 0 when none.
int errorIn(const std::string& param) {
  // Takes the first E followed by a digit: "7E4" gives 4 and "E5/TH" gives 5. An E at the very end
  // is ignored.
  for (size_t i = 0; i + 1 < param.size(); ++i)
    if (param[i] == 'E' && isDigit(param[i + 1])) return param[i + 1] - '0';
  return 0;
}

// One advance as listed. stays is set when the runner is safe and ends on the base he started
// from, as in "1-1".
struct Explicit {
  RetroPlay::Move move;
  bool stays = false;
};

// Reads "from, separator, to", then any parenthesised parameters; "2XH(92)" is the runner from
// second put out at home. The batter (B) may be the origin but home may not, and the destination
// must be 1-3 or home.
bool parseAdvance(const std::string& text, Explicit& out, std::string& error) {
  if (text.size() < 3) {
    error = "cannot read the advance \"" + text + "\"";
    return false;
  }
  int from = baseOf(text[0]);
  int to = baseOf(text[2]);
  char sep = text[1];
  if (from < 0 || from == 4 || to <= 0 || (sep != '-' && sep != 'X')) {
    error = "cannot read the advance \"" + text + "\"";
    return false;
  }
  RetroPlay::Move m;
  m.from = from;
  m.to = to;
  m.out = sep == 'X';
  bool cleanPutout = false;  // a parameter that is only fielders: the out stands whatever else went wrong
  size_t i = 3;
  while (i < text.size()) {
    if (text[i] != '(') {
      error = "cannot read the advance \"" + text + "\"";
      return false;
    }
    size_t close = text.find(')', i);
    if (close == std::string::npos) {
      error = "unclosed parenthesis in the advance \"" + text + "\"";
      return false;
    }
    std::string param = text.substr(i + 1, close - i - 1);
    // An error parameter records the fielder and whether the error was a throwing error; a later
    // error parameter overwrites an earlier one.
    if (int e = errorIn(param)) {
      m.errorBy = e;
      m.throwingError = param.find("TH") != std::string::npos;
    } else {
      // Text before any '/' that is all digits marks a putout by those fielders, such as "7432" in
      // "7432/TH".
      std::string fielding = param.substr(0, param.find('/'));
      if (!fielding.empty() && fielding.find_first_not_of("0123456789") == std::string::npos) cleanPutout = true;
    }
    i = close + 1;
  }
  // An error in the fielding of the out negates it ("BX2(7E4)"); one beside a clean putout
  // ("BXH(23)(E6/TH)", "1XH(7432/TH)(E7)") let him run but he was still out.
  if (m.out && m.errorBy && !cleanPutout) m.out = false;
  out.move = m;
  out.stays = !m.out && m.to == m.from;
  return true;
}

// Fielded outs: "63", "64(1)3", "8(B)84(2)", "54(1)" (a force with the batter safe).
bool parseFieldedOut(const std::string& basic, RetroPlay& play, bool& batterOut, std::vector<int>& runnersOut,
                     std::string& error) {
  // trailing tells whether fielder codes follow the last parenthesis. In "64(1)3" the closing 3
  // means the batter was retired too.
  bool anyParen = false;
  bool trailing = false;
  batterOut = false;
  for (size_t i = 0; i < basic.size(); ++i) {
    char c = basic[i];
    if (isDigit(c)) {
      play.fielders.push_back(c - '0');
      trailing = true;
    } else if (c == 'E' || c == 'U') {
      trailing = true;  // an unknown fielder or a misplay inside the sequence
    } else if (c == '(') {
      size_t close = basic.find(')', i);
      // Only a single base character may sit in the parentheses, as in "(1)" or "(B)".
      if (close == std::string::npos || close != i + 2) {
        error = "cannot read the play \"" + basic + "\"";
        return false;
      }
      int base = baseOf(basic[i + 1]);
      if (base < 0 || base == 4) {
        error = "cannot read the play \"" + basic + "\"";
        return false;
      }
      // "(B)" marks the batter out explicitly, as in "8(B)84(2)"; any other base lists a runner
      // put out.
      if (base == 0)
        batterOut = true;
      else
        runnersOut.push_back(base);
      anyParen = true;
      trailing = false;
      i = close;
    } else {
      error = "cannot read the play \"" + basic + "\"";
      return false;
    }
  }
  // With no parenthesis at all ("63"), or with fielders after the last one ("64(1)3"), the batter
  // is out; in "54(1)" he stays safe.
  if (!anyParen || trailing) batterOut = true;
  return true;
}

// Runner events after K+ or W+, or on their own: "SB2", "CS2(24)", "POCS2(1361)", "PO1(E3)", "WP", "E2".
bool parseRunnerEvent(const std::string& s, RetroPlay::RunnerEvent& ev, std::string& error) {
  // baseAfter gives -1 past the end. paren gives an empty string when the parenthesis is missing
  // or unclosed, so errorIn then finds no error.
  auto baseAfter = [&](size_t at) -> int { return at < s.size() ? baseOf(s[at]) : -1; };
  auto paren = [&](size_t at) -> std::string {
    if (at < s.size() && s[at] == '(') {
      size_t close = s.find(')', at);
      if (close != std::string::npos) return s.substr(at + 1, close - at - 1);
    }
    return std::string();
  };
  if (startsWith(s, "SB")) {
    ev.kind = Kind::StolenBase;
    ev.base = baseAfter(2);
  } else if (startsWith(s, "CS")) {
    ev.kind = Kind::CaughtStealing;
    ev.base = baseAfter(2);
    ev.errorBy = errorIn(paren(3));
  } else if (startsWith(s, "POCS")) {
    ev.kind = Kind::PickoffCaughtStealing;
    ev.base = baseAfter(4);
    ev.errorBy = errorIn(paren(5));
  } else if (startsWith(s, "PO")) {
    ev.kind = Kind::Pickoff;
    ev.base = baseAfter(2);
    ev.errorBy = errorIn(paren(3));
  } else if (startsWith(s, "WP")) {
    ev.kind = Kind::WildPitch;
  } else if (startsWith(s, "PB")) {
    ev.kind = Kind::PassedBall;
  } else if (startsWith(s, "BK")) {
    ev.kind = Kind::Balk;
  } else if (startsWith(s, "DI")) {
    ev.kind = Kind::DefensiveIndifference;
  } else if (startsWith(s, "OA")) {
    ev.kind = Kind::OtherAdvance;
  } else if (s.size() >= 2 && s[0] == 'E' && isDigit(s[1])) {
    ev.kind = Kind::Error;
    ev.errorBy = s[1] - '0';
  } else {
    error = "cannot read the runner event \"" + s + "\"";
    return false;
  }
  bool needsBase = ev.kind == Kind::StolenBase || ev.kind == Kind::CaughtStealing || ev.kind == Kind::Pickoff ||
                   ev.kind == Kind::PickoffCaughtStealing;
  // Steals and caught stealing need a destination of 2, 3 or home; a pickoff needs the runner's
  // base, 1-3.
  if (needsBase &&
      (ev.base <= 0 || (ev.kind != Kind::Pickoff && ev.base == 1) || (ev.kind == Kind::Pickoff && ev.base == 4))) {
    error = "cannot read the base of \"" + s + "\"";
    return false;
  }
  return true;
}

bool parseRunnerEvents(const std::string& s, RetroPlay& play, std::string& error) {
  // Each part separated by a top-level ';' is one runner event, as in "SB2;SB3"; the first part
  // that fails stops the parse.
  for (const std::string& part : splitTopLevel(s, ';')) {
    RetroPlay::RunnerEvent ev;
    if (!parseRunnerEvent(part, ev, error)) return false;
    play.runnerEvents.push_back(ev);
  }
  return !play.runnerEvents.empty();
}

void readFielders(const std::string& s, size_t from, std::vector<int>& fielders) {
  // Reads the run of digits starting at from and stops at the first non-digit: "S78" gives 7 and
  // 8.
  for (size_t i = from; i < s.size() && isDigit(s[i]); ++i) fielders.push_back(s[i] - '0');
}

}  // namespace

// Compares against the modifiers as stored, which already have '+' and '-' removed.
bool RetroPlay::hasModifier(const char* m) const {
  for (const std::string& mod : modifiers)
    if (mod == m) return true;
  return false;
}

RetroPlay RetroPlay::parse(const std::string& field, const bool occupied[4]) {
  RetroPlay play;
  std::string f;
  f.reserve(field.size());
  // The marks !, # and ? and spaces are dropped before any parsing, so they never act as
  // separators or codes.
  for (char c : field)
    if (c != '!' && c != '#' && c != '?' && c != ' ') f += c;

  // The advances follow the first period outside parentheses.
  std::string desc = f, adv;
  {
    int depth = 0;
    // "S8.2-H;1-3" gives desc "S8" and adv "2-H;1-3". With no top-level period, desc is the whole
    // field and adv stays empty.
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] == '(')
        ++depth;
      else if (f[i] == ')' && depth > 0)
        --depth;
      else if (f[i] == '.' && depth == 0) {
        desc = f.substr(0, i);
        adv = f.substr(i + 1);
        break;
      }
    }
  }
  // The first slash-separated part is the basic play; the rest are modifiers. '+' and '-' are
  // stripped from them, and a modifier left empty is dropped.
  std::vector<std::string> parts = splitTopLevel(desc, '/');
  std::string basic = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string mod;
    for (char c : parts[i])
      if (c != '+' && c != '-') mod += c;
    if (!mod.empty()) play.modifiers.push_back(mod);
  }
  if (basic.empty()) {
    play.error = "empty event";
    return play;
  }

  std::string& err = play.error;
  bool batterOut = false;
  int batterTo = -1;  // implicit base the batter reaches, -1 when he stays at the plate
  std::vector<int> runnersOut;
  bool allRunnersScore = false;

  // "K+SB2", "W+WP": a runner event on the same pitch; nothing else may follow the batter's code.
  auto splitPlus = [&](size_t head) -> bool {
    if (head < basic.size() && basic[head] == '+') return parseRunnerEvents(basic.substr(head + 1), play, err);
    if (head < basic.size()) {
      err = "cannot read the play \"" + basic + "\"";
      return false;
    }
    return true;
  };

  if (basic == "NP") {
    play.kind = Kind::NoPlay;
    return play;
  } else if (basic[0] == 'K') {
    play.kind = Kind::Strikeout;
    readFielders(basic, 1, play.fielders);
    batterOut = true;
    if (!splitPlus(1 + play.fielders.size())) return play;
  } else if (startsWith(basic, "IW") || basic == "I" || startsWith(basic, "I+")) {
    play.kind = Kind::IntentionalWalk;
    batterTo = 1;
    // For IW the code is two characters long; otherwise it is the single I.
    if (!splitPlus(basic[1] == 'W' ? 2 : 1)) return play;
  } else if (basic[0] == 'W' && !startsWith(basic, "WP")) {
    play.kind = Kind::Walk;
    batterTo = 1;
    if (!splitPlus(1)) return play;
  } else if (startsWith(basic, "HP")) {
    play.kind = Kind::HitByPitch;
    batterTo = 1;
  } else if (startsWith(basic, "HR") || (basic[0] == 'H' && (basic.size() == 1 || isDigit(basic[1])))) {
    play.kind = Kind::HomeRun;
    readFielders(basic, startsWith(basic, "HR") ? 2 : 1, play.fielders);
    batterTo = kHome;
    allRunnersScore = true;
  } else if (startsWith(basic, "DGR")) {
    play.kind = Kind::GroundRuleDouble;
    batterTo = 2;
  } else if (startsWith(basic, "DI")) {
    play.kind = Kind::DefensiveIndifference;
    // DI carries no base and adds no move, so any runner advance on it must come from the listed
    // advances.
    play.runnerEvents.push_back({Kind::DefensiveIndifference, 0, 0});
  } else if (basic[0] == 'D') {
    play.kind = Kind::Double;
    readFielders(basic, 1, play.fielders);
    batterTo = 2;
  } else if (startsWith(basic, "SB")) {
    play.kind = Kind::StolenBase;
    if (!parseRunnerEvents(basic, play, err)) return play;
  } else if (basic[0] == 'S') {
    play.kind = Kind::Single;
    readFielders(basic, 1, play.fielders);
    batterTo = 1;
  } else if (basic[0] == 'T') {
    play.kind = Kind::Triple;
    readFielders(basic, 1, play.fielders);
    batterTo = 3;
  } else if (basic[0] == 'E' && basic.size() >= 2 && isDigit(basic[1])) {
    play.kind = Kind::Error;
    play.errorBy = basic[1] - '0';
    play.fielders.push_back(play.errorBy);
    batterTo = 1;
  } else if (startsWith(basic, "FC")) {
    play.kind = Kind::FieldersChoice;
    readFielders(basic, 2, play.fielders);
    batterTo = 1;
  } else if (startsWith(basic, "FLE")) {
    play.kind = Kind::FoulError;
    if (basic.size() > 3 && isDigit(basic[3])) play.errorBy = basic[3] - '0';
  } else if (startsWith(basic, "CS") || startsWith(basic, "PO") || startsWith(basic, "PB") || startsWith(basic, "WP") ||
             startsWith(basic, "BK") || startsWith(basic, "OA")) {
    if (!parseRunnerEvents(basic, play, err)) return play;
    // The kind comes from the first runner event: "PO1(E3)" gives Pickoff.
    play.kind = play.runnerEvents.front().kind;
  } else if (basic[0] == 'C') {
    play.kind = Kind::Interference;
    // The catcher (2) is charged by default; a modifier of E and a digit names another fielder.
    play.errorBy = 2;
    for (const std::string& m : play.modifiers)
      if (m.size() == 2 && m[0] == 'E' && isDigit(m[1])) play.errorBy = m[1] - '0';
    batterTo = 1;
  } else if (isDigit(basic[0]) && basic.find('(') == std::string::npos && basic.find('E') != std::string::npos) {
    // "3E1": the first baseman fielded it and the pitcher misplayed the throw; the batter is safe.
    play.kind = Kind::Error;
    size_t e = basic.find('E');
    readFielders(basic, 0, play.fielders);
    // The E must be followed by the digit of the fielder who made the error.
    if (e + 1 >= basic.size() || !isDigit(basic[e + 1])) {
      err = "cannot read the play \"" + basic + "\"";
      return play;
    }
    play.errorBy = basic[e + 1] - '0';
    batterTo = 1;
  } else if (isDigit(basic[0])) {
    play.kind = Kind::Out;
    if (!parseFieldedOut(basic, play, batterOut, runnersOut, err)) return play;
    if (!batterOut) batterTo = 1;  // a force out: the batter is safe at first
  } else {
    err = "unknown play \"" + basic + "\"";
    return play;
  }

  // The explicit advances, checked before the implicit moves are laid down so that they can override them.
  std::vector<Explicit> listed;
  // Empty parts, such as one after a trailing ';', are skipped.
  if (!adv.empty()) {
    for (const std::string& a : splitTopLevel(adv, ';')) {
      if (a.empty()) continue;
      Explicit e;
      if (!parseAdvance(a, e, err)) return play;
      listed.push_back(e);
    }
  }
  // Returns the first listed advance that starts from the given base, or null.
  auto listedFor = [&](int from) -> const Explicit* {
    for (const Explicit& e : listed)
      if (e.move.from == from) return &e;
    return nullptr;
  };

  // Implicit moves, one per runner (index = base he started from).
  Move implicit[4];
  // has[b] says whether a move for the runner starting on base b is laid down; implicit[b] holds
  // that move.
  bool has[4] = {false, false, false, false};
  auto put = [&](const Move& m) {
    implicit[m.from] = m;
    has[m.from] = true;
  };
  // Runners put out on a caught line drive or fly are doubled off the base they held.
  bool fly = play.hasModifier("LDP") || play.hasModifier("FDP") || play.hasModifier("LTP") || play.hasModifier("BPDP");
  for (const std::string& m : play.modifiers) {
    // n is the length of a BP or BL prefix (2) or an L, F or P prefix (1). A modifier counts when
    // it is just that prefix or the prefix followed by a digit: "F78" counts, "FO" does not.
    size_t n = m.size() >= 2 && m[0] == 'B' && (m[1] == 'P' || m[1] == 'L') ? 2
               : !m.empty() && (m[0] == 'L' || m[0] == 'F' || m[0] == 'P')  ? 1
                                                                            : 0;
    if (n && (m.size() == n || isDigit(m[n]))) fly = true;
  }
  // A batter out is stored as a move from 0 to 1 marked out; otherwise his implied base, if any,
  // is where he goes.
  if (batterOut) {
    Move m;
    m.from = 0;
    m.to = 1;
    m.out = true;
    m.byRule = true;
    put(m);
  } else if (batterTo > 0) {
    Move m;
    m.from = 0;
    m.to = batterTo;
    m.byRule = true;
    put(m);
  }
  for (int base : runnersOut) {
    Move m;
    m.from = base;
    m.doubledOff = fly;
    // A runner doubled off is out on his own base. Otherwise he is forced out at the next base:
    // "64(1)3" puts the runner from first out at second.
    m.to = fly ? base : base + 1;
    m.out = true;
    m.byRule = true;
    put(m);
  }
  for (const RunnerEvent& ev : play.runnerEvents) {
    Move m;
    m.byRule = true;
    switch (ev.kind) {
      case Kind::StolenBase:
        // The starting base is one below the base named, so "SB2" moves the runner from first to
        // second.
        m.from = ev.base - 1;
        m.to = ev.base;
        put(m);
        break;
      case Kind::CaughtStealing:
      case Kind::PickoffCaughtStealing:
        m.from = ev.base - 1;
        m.to = ev.base;
        // With an error in its parameter, the runner is safe at the base: "CS2(2E4)" gives errorBy
        // 4 and no out.
        m.out = ev.errorBy == 0;
        m.errorBy = ev.errorBy;
        put(m);
        break;
      case Kind::Pickoff:
        // A pickoff with an error adds no move, so any advance on that error must come from the
        // listed advances.
        if (ev.errorBy == 0) {
          m.from = ev.base;
          m.to = ev.base;
          m.out = true;
          m.doubledOff = true;
          put(m);
        }
        break;
      default: break;
    }
  }
  // Only occupied bases that have no move yet score, so a runner already given a move keeps it.
  if (allRunnersScore) {
    for (int b = 1; b <= 3; ++b) {
      if (occupied[b] && !has[b]) {
        Move m;
        m.from = b;
        m.to = kHome;
        m.byRule = true;
        put(m);
      }
    }
  }
  // A listed advance replaces any implied move for that runner. One that stays clears has, so
  // "1-1" leaves him on first with no move.
  for (const Explicit& e : listed) {
    has[e.move.from] = !e.stays;
    if (!e.stays) implicit[e.move.from] = e.move;
  }
  // A batter awarded first forces the runners ahead of him unless the advances say otherwise.
  if (has[0] && !implicit[0].out && implicit[0].to >= 1) {
    // need is the highest base that must be freed, and each forced runner raises it by one. On a
    // walk with runners on first and third, the runner on first goes to second, then the empty
    // second base ends the chain and third stays.
    int need = implicit[0].to;
    for (int b = 1; b <= 3 && b <= need; ++b) {
      if (!occupied[b] || has[b]) break;
      // A runner with a listed advance of his own, even one that stays, ends the chain of forces.
      if (listedFor(b)) break;
      Move m;
      m.from = b;
      m.to = b + 1;
      m.byRule = true;
      put(m);
      need = b + 1;
    }
  }

  // The batter's move comes first, then the runners' from third down to first.
  if (has[0]) play.moves.push_back(implicit[0]);
  for (int b = 3; b >= 1; --b)
    if (has[b]) play.moves.push_back(implicit[b]);
  // Each move adds one out, or one run if the runner is safe at home; a listed "3XH" counts as an
  // out, not a run.
  for (const Move& m : play.moves) {
    if (m.out)
      ++play.outs;
    else if (m.to == kHome)
      ++play.runs;
  }
  return play;
}

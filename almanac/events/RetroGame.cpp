/*
 * Renders a replayed game as two XML fragments, one string each. playByPlayXml groups the events
 * by inning and half. finalStatsXml lists each side's batters and pitchers. Both build their
 * string through the attribute helpers, which put every value inside double quotes, sending text
 * through XmlText and writing integers in decimal.
 */
#include "RetroGame.h"

#include "XmlText.h"

#include <array>
#include <map>

namespace {

// Text values are appended through XmlText::append, unlike the integer overload below, which
// writes digits directly.
void attribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  XmlText::append(out, value);
  out += '"';
}

void attribute(std::string& out, const char* name, int value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += std::to_string(value);
  out += '"';
}

// Writes one <event> with its count and result class, then the running score after the play as a
// nested <score>.
void appendEvent(std::string& out, const RetroGame::Event& e) {
  out += "<event";
  attribute(out, "playerid", e.batterId);
  attribute(out, "pitcherid", e.pitcherId);
  attribute(out, "balls", e.balls);
  attribute(out, "strikes", e.strikes);
  attribute(out, "result", e.result);
  attribute(out, "pbp", e.text);
  out += "><score";
  attribute(out, "awayscore", e.awayScore);
  attribute(out, "homescore", e.homeScore);
  out += "/></event>";
}

void appendPlayers(std::string& out, const char* tag, const std::vector<RetroGame::Player>& players) {
  out += '<';
  out += tag;
  out += '>';
  for (const RetroGame::Player& p : players) {
    out += "<player";
    attribute(out, "id", p.id);
    attribute(out, "firstname", p.firstName);
    attribute(out, "lastname", p.lastName);
    out += "/>";
  }
  out += "</";
  out += tag;
  out += '>';
}

}  // namespace

std::string RetroGame::playByPlayXml() const {
  // Events of each inning by half, keeping their order of play within a half, and which half was played first.
  std::map<int, std::array<std::vector<const Event*>, 2>> innings;
  std::map<int, int> firstHalf;
  for (const Event& e : events) {
    // Any half value other than 1 counts as the visitors' half, so such an event lands in <away>.
    const int half = e.half == 1 ? 1 : 0;
    innings[e.inning][half].push_back(&e);
    // emplace leaves an existing entry alone, so the half of the first event seen for an inning
    // decides which half is written first.
    firstHalf.emplace(e.inning, half);
  }

  std::string out;
  // About 200 characters per event plus the wrapper; this only sets capacity, and the string still
  // grows past it if needed.
  out.reserve(events.size() * 200 + 64);
  out += "<playbyplay>";
  // std::map visits innings in ascending number, whatever order the events came in.
  for (const auto& [num, halves] : innings) {
    // Where the home team batted first (a game moved to the visitors' park), its half leads the inning and
    // says so, so that readers keep the order of play.
    const bool homeFirst = firstHalf[num] == 1;
    // The away half is written even when it has no events, while home below writes nothing when
    // its half is empty, such as an unplayed bottom half.
    auto away = [&] {
      out += "<away>";
      for (const Event* e : halves[0]) appendEvent(out, *e);
      out += "</away>";
    };
    auto home = [&] {
      if (halves[1].empty()) return;
      out += "<home>";
      for (const Event* e : halves[1]) appendEvent(out, *e);
      out += "</home>";
    };
    out += "<inning";
    attribute(out, "num", num);
    if (homeFirst) attribute(out, "first", std::string("home"));
    out += ">";
    if (homeFirst) {
      home();
      away();
    } else {
      away();
      home();
    }
    out += "</inning>";
  }
  out += "</playbyplay>";
  return out;
}

std::string RetroGame::finalStatsXml() const {
  std::string out;
  out.reserve(64 * (awayBatters.size() + awayPitchers.size() + homeBatters.size() + homePitchers.size()) + 128);
  out += "<finalstats><away>";
  appendPlayers(out, "batting", awayBatters);
  appendPlayers(out, "pitching", awayPitchers);
  out += "</away><home>";
  appendPlayers(out, "batting", homeBatters);
  appendPlayers(out, "pitching", homePitchers);
  out += "</home></finalstats>";
  return out;
}

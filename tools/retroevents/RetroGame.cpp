#include "RetroGame.h"

#include <array>
#include <map>

namespace {

// Length of the UTF-8 sequence starting at s[i], 0 when it is not valid UTF-8.
size_t utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Appends text as an attribute value. Bytes that are not UTF-8 are taken as Latin-1, the other encoding found
// in the files, so that the document stays well-formed; control characters are dropped.
void appendEscaped(std::string& out, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      default: break;
    }
    if (u < 0x20) continue;
    if (u < 0x80) {
      out += c;
      continue;
    }
    size_t n = utf8Length(text, i);
    if (n) {
      out.append(text, i, n);
      i += n - 1;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
}

void attribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendEscaped(out, value);
  out += '"';
}

void attribute(std::string& out, const char* name, int value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += std::to_string(value);
  out += '"';
}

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
    const int half = e.half == 1 ? 1 : 0;
    innings[e.inning][half].push_back(&e);
    firstHalf.emplace(e.inning, half);
  }

  std::string out;
  out.reserve(events.size() * 200 + 64);
  out += "<playbyplay>";
  for (const auto& [num, halves] : innings) {
    // Where the home team batted first (a game moved to the visitors' park), its half leads the inning and
    // says so, so that readers keep the order of play.
    const bool homeFirst = firstHalf[num] == 1;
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

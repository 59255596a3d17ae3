/*
 * Reads game-log lines into final scores keyed by the event files' game id. Lines that cannot be
 * read are logged as problems and skipped.
 */
#include "RetroGameLog.h"

#include "GameLogField.h"

#include "CsvReader.h"

#include <fstream>
#include <sstream>

namespace {

// Digits only, with no sign; at most nine of them, so the value fits an int. Empty input fails.
bool toInt(std::string_view s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

}  // namespace

bool RetroGameLog::read(const std::string& path, std::vector<Score>& scores, std::vector<RetroProblem>& problems) {
  std::ifstream in(path, std::ios::binary);
  // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (!in) {
    problems.push_back({"", name, 0, "cannot open the game log"});
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  readText(all.str(), name, scores, problems);
  return true;
}

void RetroGameLog::readText(const std::string& text, const std::string& fileName, std::vector<Score>& scores,
                            std::vector<RetroProblem>& problems) {
  using F = GameLogField;
  CsvReader reader(text);
  std::vector<std::string_view> f;
  while (reader.next(f)) {
    const int lineNo = reader.line();
    Score s;
    // Checks that the line reaches the home score, then the shapes the id needs: an 8-character
    // date, a 1-character game number, a 3-character home team.
    if (f.size() <= static_cast<size_t>(F::Score[1]) || f[F::Date].size() != 8 || f[F::Number].size() != 1 ||
        f[F::Team[1]].size() != 3 || !toInt(f[F::Score[0]], s.awayRuns) || !toInt(f[F::Score[1]], s.homeRuns)) {
      problems.push_back({"", fileName, lineNo, "cannot read the game-log line (date, number, teams, score)"});
      continue;
    }
    s.gameId.reserve(12);
    s.gameId.append(f[F::Team[1]]).append(f[F::Date]).append(f[F::Number]);
    scores.push_back(std::move(s));
  }
}

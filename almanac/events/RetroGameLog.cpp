#include "RetroGameLog.h"

#include "RetroCsv.h"

#include <fstream>
#include <sstream>

namespace {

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
  // Fields used (1-based): 1 date yyyymmdd, 2 game number, 4 visiting team, 7 home team, 10-11 scores.
  RetroCsv::forEachLine(text, [&](const std::vector<std::string_view>& f, int lineNo) {
    Score s;
    if (f.size() < 11 || f[0].size() != 8 || f[1].size() != 1 || f[6].size() != 3 || !toInt(f[9], s.awayRuns) ||
        !toInt(f[10], s.homeRuns)) {
      problems.push_back({"", fileName, lineNo, "cannot read the game-log line (date, number, teams, score)"});
      return;
    }
    s.gameId.reserve(12);
    s.gameId.append(f[6]).append(f[0]).append(f[1]);
    scores.push_back(std::move(s));
  });
}

// Times the schedule, standings and single-game parse steps on generated full-size documents, and
// one standings lookup. Prints one line per figure.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ofUtils.h"
#include "selectAGameData.h"
#include "singleGameData.h"
#include "benchTiming.h"

namespace {
using benchTiming::clock_type;
using benchTiming::microsSince;
using benchTiming::percentile;

// Median of the runs, in microseconds.
double timeMicros(int runs, const std::function<void()>& body) {
  // Runs the body runs times, timing each call on its own, and returns the middle value through
  // percentile(times, 0.5).
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = clock_type::now();
    body();
    times.push_back(microsSince(start));
  }
  return percentile(times, 0.5);
}

int dateKey(int dayOfSeason) {
  // April 1 onwards; months are long enough for a key that only has to be unique and ordered.
  int month = 4 + dayOfSeason / 31;
  int day = 1 + dayOfSeason % 31;
  return 2004 * 10000 + month * 100 + day;
}

// Each league in the standings gets these three division elements, each holding five teams.
const char* kDivisions[] = {"E", "C", "W"};

// Builds a schedule document for one club: regular games followed by playoff games, every one a
// home game against the same opponent, with results and running totals filled in.
std::string schedule(int regular, int playoff) {
  std::string doc =
      "<?xml version=\"1.0\"?>\n<team><info teamID=\"BOS\" location=\"Boston\" name=\"Red Sox\" "
      "primaryColorHex=\"0xBD3039\" secondaryColorHex=\"0x0C2340\"/>\n<games year=\"2004\" league=\"AL\" "
      "division=\"E\">\n";
  for (int i = 0; i < regular + playoff; ++i) {
    // Regular games are spread evenly over days 0 to 182; with 162 games, game 161 gets
    // 161*183/162 = 181. Playoff games start on day 183 and take one day each, so the date keys
    // never go down along the list.
    int day = i < regular ? i * 183 / regular : 183 + (i - regular);
    doc += "<game id=\"BOS2004" + std::to_string(i) + "\" date=\"" + std::to_string(dateKey(day)) +
           "\" month=\"4\" day=\"1\" monthtext=\"April\" daytext=\"1\" dayofweek=\"Monday\" starttime=\"1905\" "
           "playoffgame=\"" +
           (i < regular ? "0" : "1") +
           "\" playoffSeriesWin=\"false\" homeaway=\"home\" parklocation=\"Boston\" parkname=\"Fenway Park\">"
           "<opponentinfo opponentid=\"NYA\" opponentlocation=\"New York\" opponentname=\"Yankees\"/>"
           "<results homescore=\"5\" awayscore=\"3\" result=\"W\" wins=\"" +
           std::to_string(i / 2) + "\" losses=\"" + std::to_string(i - i / 2) +
           "\" leaguerank=\"2\" divisionrank=\"1\"/></game>\n";
  }
  return doc + "</games></team>\n";
}

// Each day holds AL and NL. Each league has three divisions of five teams, with ids such as ALE0,
// plus a league element that repeats all 15 rows of that league.
std::string standings(int days) {
  std::string doc = "<?xml version=\"1.0\"?>\n<zephlin><standings divisionsAvailable=\"1\">\n";
  for (int d = 0; d < days; ++d) {
    doc += "<day date=\"" + std::to_string(dateKey(d)) + "\">";
    for (const char* league : {"AL", "NL"}) {
      doc += std::string("<") + league + ">";
      std::string all;
      for (const char* division : kDivisions) {
        doc += std::string("<") + division + ">";
        for (int t = 0; t < 5; ++t) {
          std::string row = std::string("<team id=\"") + league + division + std::to_string(t) +
                            "\" location=\"City\" name=\"Club\" rank=\"" + std::to_string(t + 1) + "\"/>";
          doc += row;
          // Every division row is also collected here, so the league element carries the same 15
          // rows in division order.
          all += row;
        }
        doc += std::string("</") + division + ">";
      }
      doc += "<league>" + all + "</league></" + league + ">";
    }
    doc += "</day>\n";
  }
  return doc + "</standings></zephlin>\n";
}

// Builds a box score with players entries in each of the four side and list pairs, then innings of
// an away and a home half with eventsPerHalf events each. The call below writes 19 * 2 * 6 = 228
// events.
std::string longGame(int innings, int eventsPerHalf, int players) {
  std::string doc =
      "<?xml version=\"1.0\"?>\n<gamedata><game year=\"2004\" monthtext=\"October\" daytext=\"18\">"
      "<away runs=\"4\"><info teamID=\"NYA\" location=\"New York\" name=\"Yankees\" primaryColorHex=\"0x0C2340\" "
      "secondaryColorHex=\"0xC4CED3\" primaryColorName=\"Navy\" secondaryColorName=\"Grey\"/></away>"
      "<home runs=\"5\"><info teamID=\"BOS\" location=\"Boston\" name=\"Red Sox\" primaryColorHex=\"0xBD3039\" "
      "secondaryColorHex=\"0x0C2340\" primaryColorName=\"Red\" secondaryColorName=\"Navy\"/></home></game>\n"
      "<finalstats>";
  for (const char* side : {"home", "away"}) {
    doc += std::string("<") + side + ">";
    for (const char* list : {"batting", "pitching"}) {
      doc += std::string("<") + list + ">";
      for (int p = 0; p < players; ++p)
        doc += "<player id=\"play" + std::to_string(p) + "\" firstname=\"First\" lastname=\"Last\"/>";
      doc += std::string("</") + list + ">";
    }
    doc += std::string("</") + side + ">";
  }
  doc += "</finalstats>\n<playbyplay>\n";
  for (int i = 1; i <= innings; ++i) {
    doc += "<inning num=\"" + std::to_string(i) + "\">";
    for (const char* half : {"away", "home"}) {
      doc += std::string("<") + half + ">";
      for (int e = 0; e < eventsPerHalf; ++e)
        doc +=
            "<event playerid=\"play1\" pitcherid=\"play2\" balls=\"2\" strikes=\"1\" result=\"Single\" "
            "pbp=\"The batter singles sharply to left field, the runner holds at second.\">"
            "<score awayscore=\"3\" homescore=\"4\"/></event>";
      doc += std::string("</") + half + ">";
    }
    doc += "</inning>\n";
  }
  return doc + "</playbyplay></gamedata>\n";
}

// Binary mode writes the text byte for byte, with no newline translation.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zephlin-bench-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own writable buffer.
  std::string root = mkdtemp(&pattern[0]);
  std::filesystem::create_directories(root + "/xml/standings");
  // Relative names such as xml/schedule.xml now resolve inside the temporary folder.
  ofSetDataPathRoot(root);

  // 183 standings days cover days 0 to 182, the span over which the regular games are spread.
  const int regular = 162, playoff = 14, days = 183;
  std::printf("generating a schedule of %d + %d games, %d standings days, a 19-inning game...\n", regular, playoff,
              days);
  std::string scheduleDoc = schedule(regular, playoff);
  std::string standingsDoc = standings(days);
  std::string gameDoc = longGame(19, 6, 25);
  write(root + "/xml/schedule.xml", scheduleDoc);
  write(root + "/xml/standings/2004.xml", standingsDoc);
  write(root + "/xml/game.xml", gameDoc);

  selectAGameData* games = selectAGameData::getInstance();
  // Each run reads the file again and rebuilds the games, so the figure covers the read and the
  // parse together.
  double scheduleParse = timeMicros(20, [&] {
    games->gamesXML.loadFile("xml/schedule.xml");
    games->createGames();
  });
  // Timed after the schedule runs, so the games object already holds the parsed schedule.
  double standingsLoad = timeMicros(20, [&] {
    games->loadStandings();
    games->checkForDivisions();
  });
  std::printf("schedule  (%zu KiB, %d games): load + parse %.0f us\n", scheduleDoc.size() / 1024, games->getNumGames(),
              scheduleParse);
  std::printf("standings (%zu KiB, %d days): load + divisions %.0f us\n", standingsDoc.size() / 1024, days,
              standingsLoad);

  // A lookup per frame: the middle of the season, the last regular day (the longest scan) and a
  // playoff game, for the division and the whole league.
  for (int game : {regular / 2, regular - 1, regular + 3}) {
    // The games are 81 (mid-season), 161 (last regular game) and 165 (the fourth playoff game).
    games->setCurGame(game);
    size_t rows = 0;
    // rows keeps the size from the last run, for printing.
    double division = timeMicros(2000, [&] { rows = games->getDivisionStandings().size(); });
    double league = timeMicros(2000, [&] { games->getLeagueStandings(); });
    std::printf("standings lookup, game %3d: division %.1f us (%zu rows), league %.1f us\n", game, division, rows,
                league);
  }

  singleGameData* single = singleGameData::getInstance();
  double gameParse = timeMicros(20, [&] {
    single->gameXML.loadFile("xml/game.xml");
    // getGameData runs before getEvents within each timed run, the same order every time.
    single->getGameData();
    single->getEvents();
  });
  std::printf("long game (%zu KiB, %d events): load + parse %.0f us\n", gameDoc.size() / 1024,
              single->getTotalReplayEvents(), gameParse);
  double players = timeMicros(200, [&] {
    // Calls getPlayers for both values of each argument, four calls per run.
    for (int h = 0; h < 2; ++h)
      for (int p = 0; p < 2; ++p) single->getPlayers(h, p);
  });
  std::printf("box score, four lists: %.1f us\n", players);

  // Removes the temporary folder and every generated file in it.
  std::filesystem::remove_all(root);
  return 0;
}

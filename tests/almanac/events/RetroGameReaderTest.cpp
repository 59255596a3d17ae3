// Replaying games: what each event says (sentence, class, count, pitcher, score), the players who appeared,
// and the records that cannot be read.
#include "RetroGameReader.h"
#include "RetroRoster.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture directory from the RETROEVENTS_FIXTURES macro; every fixture path below is built by
// appending to it.
const std::string kFixtures = RETROEVENTS_FIXTURES;

// Reads a whole file into one string; binary mode keeps the carriage returns, so counting newline
// bytes later gives the same line numbers the reader reports.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds one roster from both teams' roster files, so players of either club resolve to roster
// names; both files report into one problems vector, which must stay empty.
RetroRoster fixtureRoster() {
  RetroRoster roster;
  std::vector<RetroProblem> problems;
  roster.addFile(kFixtures + "/1999/RVR1999.ros", problems);
  roster.addFile(kFixtures + "/1999/HLL1999.ros", problems);
  // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and can
  // only be used in functions returning void, and this one returns the roster.
  EXPECT_TRUE(problems.empty());
  return roster;
}

// The records of one game of the fixture file, from its id record to the next.
RetroGame fixtureGame(const std::string& id) {
  // Static, so the two roster files are read once and shared by every later call.
  static const RetroRoster roster = fixtureRoster();
  std::string text = readFile(kFixtures + "/1999/1999HLL.evn");
  size_t start = text.find("id," + id);
  EXPECT_NE(start, std::string::npos) << id;
  // The search starts at start + 1 so the game's own id record is not found again; keeping end + 1
  // includes the newline that ends the game's last record, and when no later id record exists the
  // game runs to the end of the text.
  size_t end = text.find("\nid,", start + 1);
  end = end == std::string::npos ? text.size() : end + 1;
  int line = 1;
  for (size_t i = 0; i < start; ++i) line += text[i] == '\n';
  // The reader is given the file name and starting line so the problems it reports point into the
  // real fixture file.
  return RetroGameReader::read(std::string_view(text).substr(start, end - start), roster, "1999HLL.evn", line);
}

// One expected event: its index in g.events, inning, half (0 while the visitors bat, 1 for the
// home team), batter and pitcher ids, the count (-1 for both when unknown, as event 27 shows),
// result class, sentence, and the score after the event.
struct Expected {
  int index;
  int inning;
  int half;
  const char* batter;
  const char* pitcher;
  int balls;
  int strikes;
  const char* result;
  const char* text;
  int away;
  int home;
};

// Compares every field of one event; ASSERT_LT returns from this helper only, so an index past the
// end fails that entry without reading outside the vector, and the caller's loop goes on.
void expectEvent(const RetroGame& g, const Expected& x) {
  ASSERT_LT(static_cast<size_t>(x.index), g.events.size());
  const RetroGame::Event& e = g.events[x.index];
  // Every failure below is labelled with the index and the event's actual sentence.
  SCOPED_TRACE(std::string("event ") + std::to_string(x.index) + ": " + e.text);
  EXPECT_EQ(e.inning, x.inning);
  EXPECT_EQ(e.half, x.half);
  EXPECT_EQ(e.batterId, x.batter);
  EXPECT_EQ(e.pitcherId, x.pitcher);
  EXPECT_EQ(e.balls, x.balls);
  EXPECT_EQ(e.strikes, x.strikes);
  EXPECT_EQ(e.result, x.result);
  EXPECT_EQ(e.text, x.text);
  EXPECT_EQ(e.awayScore, x.away);
  EXPECT_EQ(e.homeScore, x.home);
}

TEST(RetroGameReader, WalkOffGameEventByEvent) {
  RetroGame g = fixtureGame("HLL199904050");
  // The message after << is evaluated only when the expectation fails, that is when problems is
  // not empty, so front() is not called on an empty vector.
  EXPECT_TRUE(g.problems.empty()) << g.problems.front().what;
  EXPECT_EQ(g.id, "HLL199904050");
  EXPECT_EQ(g.awayTeam, "RVR");
  EXPECT_EQ(g.homeTeam, "HLL");
  EXPECT_EQ(g.date, "1999/04/05");
  // The size is asserted before the table so all indexes below are in range; the table samples
  // events rather than listing all sixty.
  ASSERT_EQ(g.events.size(), 60u);
  // Scores are cumulative: Carter's run on event 2 makes it 1-0, and the two runs on event 59 turn
  // 2-1 into 2-3. Events 57 and 58 share the batter jamej001 because the wild pitch does not end
  // his plate appearance, while the count moves from 1-0 to 3-2.
  const Expected expected[] = {
      {0, 1, 0, "carta001", "irwii001", 1, 2, "Single", "Carter singled to center.", 0, 0},
      // A strikeout with a steal on the same pitch: one event, the batter's.
      {1, 1, 0, "baker001", "irwii001", 2, 2, "Strikeout", "Baker struck out swinging. Carter stole second.", 0, 0},
      {2, 1, 0, "diazc001", "irwii001", 1, 0, "Error",
       "Diaz reached on a throwing error by Brown and took second. Carter scored.", 1, 0},
      {3, 1, 0, "evane001", "irwii001", 0, 1, "Single", "Evans singled to right. Diaz out at home.", 1, 0},
      {6, 1, 1, "brown001", "jonej001", 1, 1, "Generic Out", "Brown grounded into a double play. Adams out at second.",
       1, 0},
      {7, 1, 1, "clarc001", "jonej001", 0, 0, "Homerun", "Clark homered to left.", 1, 1},
      // Unknown count; then a reliever comes in during the inning and faces the next batter.
      {27, 5, 0, "grayg001", "irwii001", -1, -1, "Single", "Gray singled to left.", 1, 1},
      {28, 5, 0, "holth001", "jamej001", 2, 1, "Generic Out", "Holt flied out to center.", 1, 1},
      {29, 5, 0, "ivesi001", "jamej001", 1, 2, "Strikeout",
       "Ives struck out swinging. Gray was caught stealing second.", 1, 1},
      // The pinch runner scores in the place of the man he ran for.
      {39, 7, 0, "baker001", "jamej001", 0, 0, "Double", "Baker doubled to left.", 1, 1},
      {40, 7, 0, "diazc001", "jamej001", 1, 1, "Single", "Diaz singled to right. Luna scored.", 2, 1},
      {42, 7, 0, "fishf001", "jamej001", 0, 0, "Generic Out", "Fisher grounded out to shortstop. Diaz to second.", 2,
       1},
      {56, 9, 1, "oneam001", "kingk001", 0, 1, "Single", "O'Neal singled to center.", 2, 1},
      {57, 9, 1, "jamej001", "kingk001", 1, 0, "Wild Pitch", "Wild pitch by King. O'Neal to second.", 2, 1},
      {58, 9, 1, "jamej001", "kingk001", 3, 2, "Nonintentional Walk", "James walked.", 2, 1},
      {59, 9, 1, "adama001", "kingk001", 1, 2, "Double", "Adams doubled to right. O'Neal and James scored.", 2, 3},
  };
  // expectEvent reports each entry's failures separately, so one wrong event does not hide the
  // others.
  for (const Expected& x : expected) expectEvent(g, x);
  // The game totals agree with the score after the last event.
  EXPECT_EQ(g.awayRuns, 2);
  EXPECT_EQ(g.homeRuns, 3);
  // The walk-off ends the game with nobody out.
  EXPECT_EQ(g.events.back().outs, 0);
}

// The extra-inning game ends with three outs in the home tenth and the visitors' run from event
// 54; in the other game the last event is in the top of the ninth because the home team did not
// bat then.
TEST(RetroGameReader, ExtraInningsAndUnplayedHomeHalf) {
  RetroGame extra = fixtureGame("HLL199904060");
  EXPECT_TRUE(extra.problems.empty());
  ASSERT_EQ(extra.events.size(), 62u);
  expectEvent(extra, {54, 10, 0, "evane001", "irwii001", 3, 1, "Homerun", "Evans homered to right-center.", 1, 0});
  // The visitors change pitchers in the middle of the home team's tenth.
  expectEvent(extra, {58, 10, 1, "doyld001", "jonej001", 1, 0, "Single", "Doyle singled to left.", 1, 0});
  expectEvent(extra, {59, 10, 1, "ellie001", "kingk001", 0, 1, "Generic Out",
                      "Ellis reached on a force out. Doyle out at second.", 1, 0});
  EXPECT_EQ(extra.events.back().outs, 3);
  EXPECT_EQ(extra.awayRuns, 1);
  EXPECT_EQ(extra.homeRuns, 0);

  RetroGame noBottomNinth = fixtureGame("HLL199904070");
  EXPECT_TRUE(noBottomNinth.problems.empty());
  ASSERT_EQ(noBottomNinth.events.size(), 52u);
  EXPECT_EQ(noBottomNinth.events.back().inning, 9);
  EXPECT_EQ(noBottomNinth.events.back().half, 0);
  EXPECT_EQ(noBottomNinth.homeRuns, 1);
}

// Projects players onto their ids in order, so whole lists compare in one EXPECT_EQ.
std::vector<std::string> idsOf(const std::vector<RetroGame::Player>& players) {
  std::vector<std::string> ids;
  for (const RetroGame::Player& p : players) ids.push_back(p.id);
  return ids;
}

// Lists are in order of first appearance; the home pitchers irwii001 and jamej001 also appear
// among the home batters.
TEST(RetroGameReader, PlayersInOrderOfAppearanceWithRosterNames) {
  RetroGame g = fixtureGame("HLL199904050");
  // Without the DH a reliever takes a place in the batting order, so he is listed with the batters as in a
  // box score, whether he came to bat or not.
  EXPECT_EQ(idsOf(g.awayBatters),
            (std::vector<std::string>{"carta001", "baker001", "diazc001", "evane001", "fishf001", "grayg001",
                                      "holth001", "ivesi001", "jonej001", "lunal001", "kingk001"}));
  // Pitchers follow the order in which they first pitch: jonej001 starts, kingk001 relieves.
  EXPECT_EQ(idsOf(g.awayPitchers), (std::vector<std::string>{"jonej001", "kingk001"}));
  EXPECT_EQ(idsOf(g.homeBatters),
            (std::vector<std::string>{"adama001", "brown001", "clarc001", "doyld001", "ellie001", "fordf001",
                                      "greeg001", "hunth001", "irwii001", "jamej001", "oneam001"}));
  EXPECT_EQ(idsOf(g.homePitchers), (std::vector<std::string>{"irwii001", "jamej001"}));
  // The size is asserted before element 10 is read; the first name comes from the roster, while
  // the last name matches the one used in the sentences.
  ASSERT_EQ(g.homeBatters.size(), 11u);
  EXPECT_EQ(g.homeBatters[10].firstName, "Mike");
  EXPECT_EQ(g.homeBatters[10].lastName, "O'Neal");
}

// A game of the visitors' first inning only: lineups, then the given play records.
std::string miniGame(const std::vector<std::string>& plays) {
  // Lines end in CRLF. In each start record the field after the name picks the team, 0 for the
  // visitors and 1 for the home team; the visitors start only four batters and their pitcher, the
  // home team all nine, so fielder numbers in plays map to named home players, e.g. position 2 is
  // Hunt and position 5 is Green.
  std::string text =
      "id,TST199905010\r\ninfo,visteam,RVR\r\ninfo,hometeam,HLL\r\n"
      "start,carta001,\"Alan Carter\",0,1,8\r\nstart,baker001,\"Ben Baker\",0,2,6\r\n"
      "start,diazc001,\"Carlos Diaz\",0,3,3\r\nstart,evane001,\"Ed Evans\",0,4,7\r\n"
      "start,jonej001,\"Jim Jones\",0,9,1\r\n"
      "start,adama001,\"Art Adams\",1,1,4\r\nstart,brown001,\"Bob Brown\",1,2,6\r\n"
      "start,doyld001,\"Dan Doyle\",1,4,3\r\nstart,greeg001,\"Gus Green\",1,7,5\r\n"
      "start,hunth001,\"Hugh Hunt\",1,8,2\r\nstart,ellie001,\"Eli Ellis\",1,5,7\r\n"
      "start,clarc001,\"Cal Clark\",1,3,8\r\nstart,fordf001,\"Fred Ford\",1,6,9\r\n"
      "start,irwii001,\"Ira Irwin\",1,9,1\r\n";
  // Plays go to the four visiting batters in turn, as i % 4 picks, so a fifth play would go to
  // carta001 again; every play is in the top of the first.
  const char* batters[] = {"carta001", "baker001", "diazc001", "evane001"};
  for (size_t i = 0; i < plays.size(); ++i) text += "play,1,0," + std::string(batters[i % 4]) + "," + plays[i] + "\r\n";
  return text;
}

// One case of the play table: the plays in order, then the expected result class, sentence, outs
// after the last play and the visitors' score.
struct PlayCase {
  std::vector<std::string> plays;  // "count,pitches,event"; the last is checked
  const char* result;
  const char* text;
  int outs;
  int awayScore;
};

// Value-parameterized fixture: each PlayCase becomes its own test.
class PlaySentences : public ::testing::TestWithParam<PlayCase> {};

// "9_FC6_G6_1X2_64_": the index and the last play's event field, for readable test names.
std::string playName(const ::testing::TestParamInfo<PlayCase>& info) {
  // gtest parameter names may hold only letters, digits and underscores, so every other character
  // becomes '_'; the index prefix keeps names unique where two cases end in the same event field,
  // such as the two plain K cases, named 2_K and 3_K.
  const std::string& last = info.param.plays.back();
  std::string name = std::to_string(info.index) + "_";
  for (char c : last.substr(last.rfind(',') + 1)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

TEST_P(PlaySentences, ClassSentenceOutsAndScore) {
  const PlayCase& c = GetParam();
  // Built once for all parameter instances, as in fixtureGame.
  static const RetroRoster roster = fixtureRoster();
  RetroGame g = RetroGameReader::read(miniGame(c.plays), roster, "TEST.EVN", 1);
  // The plays before the last only place runners, so only the last event is compared; the problems
  // message is evaluated only when the list is not empty.
  ASSERT_TRUE(g.problems.empty()) << g.problems.front().what;
  ASSERT_FALSE(g.events.empty());
  const RetroGame::Event& e = g.events.back();
  EXPECT_EQ(e.result, c.result);
  EXPECT_EQ(e.text, c.text);
  EXPECT_EQ(e.outs, c.outs);
  EXPECT_EQ(e.awayScore, c.awayScore);
}

// Worked case: in the grand slam case S7 puts Carter on first, S8.1-2 moves him to second with
// Baker on first, W.2-3;1-2 loads the bases with Diaz, and Evans' home run scores all four, so the
// visitors have 4 with nobody out. Fielders are named from the home starters' positions, so PB is
// charged to Hunt, the catcher.
INSTANTIATE_TEST_SUITE_P(
    Plays, PlaySentences,
    ::testing::Values(
        PlayCase{
            {"00,X,S7", "31,BBBCB,IW"}, "Intentional Walk", "Baker was intentionally walked. Carter to second.", 0, 0},
        PlayCase{{"10,BH,HP"}, "Hit By Pitch", "Carter was hit by a pitch.", 0, 0},
        PlayCase{{"22,BCBFC,K"}, "Strikeout", "Carter struck out looking.", 1, 0},
        PlayCase{{"??,,K"}, "Strikeout", "Carter struck out.", 1, 0},
        PlayCase{{"02,CSS,K+WP.B-1"},
                 "Strikeout",
                 "Carter struck out swinging but reached first. Wild pitch by Irwin.",
                 0,
                 0},
        PlayCase{{"11,BCX,T9/F9LD"}, "Triple", "Carter tripled to right.", 0, 0},
        PlayCase{{"00,X,DGR/L9LS"}, "Double", "Carter hit a ground-rule double to right.", 0, 0},
        PlayCase{{"00,X,HR9/F9LS"}, "Homerun", "Carter hit an inside-the-park home run to right.", 0, 1},
        PlayCase{{"00,X,S7", "00,X,S8.1-2", "00,X,W.2-3;1-2", "00,X,HR/F78"},
                 "Homerun",
                 "Evans hit a grand slam to left-center. Carter, Baker and Diaz scored.",
                 0,
                 4},
        PlayCase{{"00,X,S7", "00,X,FC6/G6.1X2(64)"},
                 "Fielder's Choice",
                 "Baker reached on a fielder's choice. Carter out at second.",
                 1,
                 0},
        PlayCase{{"00,X,3E1/G"}, "Error", "Carter reached on an error by Irwin.", 0, 0},
        PlayCase{{"00,X,FLE5/P5F"}, "Foul Error", "Error by Green on a foul fly.", 0, 0},
        PlayCase{{"00,X,C/E2"}, "Interference", "Carter reached on catcher's interference.", 0, 0},
        PlayCase{{"00,X,D7", "00,X,BK.2-3"}, "Balk", "Balk by Irwin. Carter to third.", 0, 0},
        PlayCase{{"00,X,D7", "00,X,PB.2-3"}, "Passed Ball", "Passed ball by Hunt. Carter to third.", 0, 0},
        PlayCase{{"00,X,S7", "00,X,DI.1-2"},
                 "Defensive Indifference",
                 "Carter took second on defensive indifference.",
                 0,
                 0},
        PlayCase{{"00,X,S7", "00,X,PO1(13)"}, "Pickoff", "Carter was picked off first.", 1, 0},
        PlayCase{{"00,X,S7", "00,X,PO1(E3).1-2"},
                 "Pickoff",
                 "Error by Doyle on a pickoff throw to first. Carter to second.",
                 0,
                 0},
        PlayCase{{"00,X,S7", "00,X,POCS2(136)"}, "Pickoff", "Carter was picked off and caught stealing second.", 1, 0},
        PlayCase{{"00,X,S7", "00,X,CS2(2E6).1-3"},
                 "Caught Stealing",
                 "Carter was safe at third on an error by Brown.",
                 0,
                 0},
        PlayCase{{"00,X,T8", "00,X,SBH"}, "Stolen Base", "Carter stole home.", 0, 1},
        PlayCase{{"00,X,S7", "00,X,SB2.1-3(E2/TH)"},
                 "Stolen Base",
                 "Carter stole second and took third on a throwing error by Hunt.",
                 0,
                 0},
        PlayCase{{"00,X,S7", "00,X,SB2.1X3(25)"}, "Stolen Base", "Carter stole second but was out at third.", 1, 0},
        PlayCase{{"00,X,S7", "00,X,3(B)3(1)/L3"},
                 "Generic Out",
                 "Baker lined out to first. Carter doubled off first.",
                 2,
                 0},
        PlayCase{{"00,X,S7", "00,X,OA.1X2(24)"}, "Other Advance", "Carter out at second.", 1, 0},
        PlayCase{
            {"00,X,T8", "00,X,8/SF.3-H"}, "Generic Out", "Baker hit a sacrifice fly to center. Carter scored.", 1, 1},
        PlayCase{{"00,X,S7", "00,X,13/SH.1-2"}, "Generic Out", "Baker sacrificed. Carter to second.", 1, 0},
        PlayCase{{"00,X,D7", "00,X,8(B)84(2)/LDP/L8"},
                 "Generic Out",
                 "Baker lined into a double play. Carter doubled off second.",
                 2,
                 0},
        PlayCase{{"00,X,S7", "00,X,S8.1-2", "00,X,5(2)4(1)3/GTP"},
                 "Generic Out",
                 "Diaz grounded into a triple play. Carter out at third. Baker out at second.",
                 3,
                 0},
        PlayCase{{"00,X,5/P5F/FL"}, "Generic Out", "Carter fouled out to third.", 1, 0},
        PlayCase{{"00,X,S7", "00,X,S9.1-3;BX2(95)"},
                 "Single",
                 "Baker singled to right but was out at second. Carter to third.",
                 1,
                 0},
        PlayCase{{"00,X,E5/TH.B-3"}, "Error", "Carter reached on a throwing error by Green and took third.", 0, 0}),
    playName);

struct ProblemCase {
  std::vector<std::string> records;  // after the game's id record
  const char* what;                  // part of the problem text
  int line;                          // line of the record at fault (the id record is line 1)
};

class ReaderProblems : public ::testing::TestWithParam<ProblemCase> {};

// An empty roster is enough because only problems are checked; each problem must carry the file
// name, line and game id given to the reader, and its text must contain the expected fragment.
TEST_P(ReaderProblems, ReportedWithGameFileAndLine) {
  const ProblemCase& c = GetParam();
  std::string text = "id,TST199905020\r\n";
  for (const std::string& r : c.records) text += r + "\r\n";
  RetroRoster roster;
  RetroGame g = RetroGameReader::read(text, roster, "TEST.EVN", 1);
  ASSERT_FALSE(g.problems.empty()) << "no problem reported for " << c.what;
  const RetroProblem& p = g.problems.front();
  EXPECT_NE(p.what.find(c.what), std::string::npos) << p.what;
  EXPECT_EQ(p.line, c.line);
  EXPECT_EQ(p.file, "TEST.EVN");
  EXPECT_EQ(p.gameId, "TST199905020");
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReaderProblems,
    ::testing::Values(ProblemCase{{"info,visteam,RVR", "bogus,1,2"}, "unknown record type \"bogus\"", 3},
                      ProblemCase{{"play,1,0,carta001,00,X,Z9"}, "unknown play \"Z9\"", 2},
                      ProblemCase{{"play,1,0,carta001,00,X"}, "cannot read the play record", 2},
                      ProblemCase{{"play,1,0,carta001,00,X,S8.2-3"}, "no runner on second", 2},
                      ProblemCase{{"play,1,0,a,00,X,S8", "play,1,0,b,00,X,S8.1-1"}, "two runners on first", 3},
                      ProblemCase{{"play,1,0,a,00,X,K", "play,1,0,b,00,X,K", "play,1,0,c,00,X,K", "play,1,0,d,00,X,K"},
                                  "a play after the third out",
                                  5},
                      ProblemCase{
                          {"play,1,0,a,00,X,K", "play,1,1,b,00,X,K"}, "a new half-inning begins after 1 out", 3},
                      ProblemCase{{"start,carta001,\"Alan Carter\",2,1,8"}, "cannot read the start record", 2},
                      ProblemCase{{"data,er,jonej001,x"}, "cannot read the data record", 2},
                      ProblemCase{{"radj,carta001,4"}, "cannot read the radj record", 2}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return "record" + std::to_string(info.index); });

TEST(RetroGameReader, UnreadablePlayLeavesTheRestOfTheGame) {
  RetroRoster roster;
  RetroGame g = RetroGameReader::read(
      "id,TST199905030\nstart,carta001,\"Alan Carter\",0,1,8\nplay,1,0,carta001,00,X,S8\n"
      "play,1,0,carta001,00,X,Q7\nplay,1,0,carta001,00,X,HR\n",
      roster, "TEST.EVN", 10);
  ASSERT_EQ(g.problems.size(), 1u);
  EXPECT_EQ(g.problems[0].line, 13);
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.awayRuns, 2);
  // Without a roster the name comes from the start record.
  EXPECT_EQ(g.events[1].text, "Carter homered. Carter scored.");
  ASSERT_EQ(g.awayBatters.size(), 1u);
  EXPECT_EQ(g.awayBatters[0].firstName, "Alan");
  EXPECT_EQ(g.awayBatters[0].lastName, "Carter");
}

// Three strikeouts end the top of the ninth. The radj record puts carta001 on second before the
// tenth's first real play, so the single with 2-H scores him; the five play records give four
// events.
TEST(RetroGameReader, ExtraInningRunnerPlacedBeforeTheHalfStarts) {
  RetroRoster roster;
  RetroGame g = RetroGameReader::read(
      "id,TST202008010\nstart,carta001,\"Alan Carter\",0,1,8\nstart,baker001,\"Ben Baker\",0,2,6\n"
      "play,9,0,carta001,00,X,K\nplay,9,0,carta001,00,X,K\nplay,9,0,carta001,00,X,K\n"
      "play,10,0,baker001,00,,NP\nradj,carta001,2\nplay,10,0,baker001,00,X,S7.2-H\n",
      roster, "TEST.EVN", 1);
  EXPECT_TRUE(g.problems.empty()) << g.problems.front().what;
  ASSERT_EQ(g.events.size(), 4u);
  EXPECT_EQ(g.events[3].text, "Baker singled to left. Carter scored.");
  EXPECT_EQ(g.awayRuns, 1);
}

}  // namespace

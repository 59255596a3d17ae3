/*
 * Tests ClubTable, which parses two CSV texts (one of club identities with their colours, one of
 * code ranges that tie a code and a span of years to an identity) and either accepts them or
 * reports why not. The first test feeds hand-built tables and matches each rejection by a fragment
 * of the error text. The other tests load the built-in tables and check three things: which
 * identity a code names in a given year, that the identity list holds a fixed set of codes, and
 * that the shipped teams XML equals what the table generates. Each test builds its own ClubTable,
 * so nothing is shared between them.
 */
#include "ClubTable.h"
#include "ToolsTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// The header the identity text must start with; the "wrong header" case shows that any other first
// line fails with "header must be".
const char* kIdentityHeader = "code,location,nickname,primary_hex,primary_name,secondary_hex,secondary_name\n";
// A code row ties a retrosheet and databank code over first_year..last_year to an identity; the
// cases leave location and nickname empty.
const char* kCodeHeader = "retrosheet,databank,first_year,last_year,identity,location,nickname\n";

// One pair of texts handed to parse, with the fragment its error must contain.
struct TableCase {
  const char* what;
  std::string identities;
  std::string codes;
  const char* errorPart;  // nullptr: the tables are sound
};

// `one` holds a single identity and `two` adds a second, so cases can check that every identity
// gets a code and that two identities do not claim the same year.
TEST(ClubTable, RejectsTablesThatWouldNameAClubTwiceOrNotAtAll) {
  std::string one = std::string(kIdentityHeader) + "PHA,Philadelphia,Athletics,0x0E3386,Blue,0x8A8D8F,Gray\n";
  std::string two = one + "KC1,Kansas City,Athletics,0x006341,Kelly Green,0xEFB21E,Gold\n";
  // Worked cases: PHA over 1901-1954 and again over 1950-1960 share 1950-1954, so the ranges
  // overlap; identity PHA reached by PHA through 1954 and by KC1 from 1954 has two codes in 1954;
  // with `two` but only a PHA row, KC1 is left without a code.
  const TableCase cases[] = {
      {"sound", two, std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\nKC1,KC1,1955,1967,KC1,,\n", nullptr},
      {"overlapping years of one code", two,
       std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\nKC1,KC1,1955,1967,KC1,,\nPHA,PHA,1950,1960,KC1,,\n",
       "overlaps an earlier range"},
      {"one identity with two codes in the same year", two,
       std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\nKC1,KC1,1954,1967,PHA,,\n", "identity PHA"},
      {"unknown identity", one, std::string(kCodeHeader) + "PHA,PHA,1901,1954,OAK,,\n", "OAK is not"},
      {"identity without a code", two, std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\n", "KC1 has no"},
      {"years reversed", one, std::string(kCodeHeader) + "PHA,PHA,1954,1901,PHA,,\n", "first_year <= last_year"},
      {"colour without 0x", std::string(kIdentityHeader) + "PHA,Philadelphia,Athletics,0E3386,Blue,0x8A8D8F,Gray\n",
       std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\n", "0xRRGGBB"},
      {"code listed twice", one + "PHA,Philadelphia,A's,0x0E3386,Blue,0x8A8D8F,Gray\n",
       std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\n", "listed twice"},
      {"lower-case code", std::string(kIdentityHeader) + "pha,Philadelphia,Athletics,0x0E3386,Blue,0x8A8D8F,Gray\n",
       std::string(kCodeHeader) + "PHA,PHA,1901,1954,PHA,,\n", "3 capitals"},
      {"wrong header", "code,city\n", kCodeHeader, "header must be"},
      {"short row", one, std::string(kCodeHeader) + "PHA,PHA,1901,1954\n", "7 fields"},
  };
  // A fresh table per case, so a rejected parse cannot leave rows behind for the next case.
  for (const TableCase& c : cases) {
    ClubTable t;
    std::string error;
    bool ok = t.parse(c.identities, c.codes, &error);
    if (!c.errorPart) {
      // For the sound case the error is printed, so an unexpected rejection says why.
      EXPECT_TRUE(ok) << c.what << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.what;
      // Only a substring is matched, so the wording around the fragment may change without
      // breaking the test.
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
    }
  }
}

// rangeFor(code, year) returns the range covering that year, whose identity can differ from the
// code: HOU in 1962 gives HOC but in 1965 gives HOU, and ANA gives ANA in 2004 but LAA in 2005.
TEST(ClubTable, FindsTheIdentityOfASeason) {
  ClubTable t;
  std::string error;
  ASSERT_TRUE(t.loadBuiltIn(&error)) << error;
  struct {
    const char* code;
    int year;
    const char* identity;
  } cases[] = {{"HOU", 1962, "HOC"}, {"HOU", 1965, "HOU"}, {"ANA", 2004, "ANA"}, {"ANA", 2005, "LAA"},
               {"LAA", 1961, "LAA"}, {"MIA", 2012, "FLO"}, {"FLO", 2011, "FLO"}, {"MIL", 1970, "MIL"},
               {"SE1", 1969, "SE1"}, {"MLN", 1953, "MLN"}, {"BSN", 1952, "BSN"}};
  for (auto& c : cases) {
    const ClubTable::CodeRange* r = t.rangeFor(c.code, c.year);
    ASSERT_NE(r, nullptr) << c.code << " " << c.year;
    EXPECT_EQ(r->identity, c.identity) << c.code << " " << c.year;
  }
  // Null when no range of the code covers the year; HOU has none in 1961.
  EXPECT_EQ(t.rangeFor("HOU", 1961), nullptr);
  EXPECT_EQ(t.rangeFor("PRO", 1884), nullptr) << "clubs outside the team list are their own identity";
}

// The team list holds exactly the codes the team map knows, each once.
TEST(ClubTable, TeamListHoldsEveryMapCodeOnce) {
  // The codes the team map is expected to know; the test requires the identity list to be exactly
  // these.
  const std::set<std::string> mapCodes = {"CAL", "ANA", "LAA", "KC1", "KCA", "OAK", "PHA", "PHI", "TOR", "MLN", "MIL",
                                          "SLA", "SLN", "HOC", "HOU", "ARI", "LAN", "MON", "SFN", "CLE", "SE1", "SEA",
                                          "FLO", "WAS", "WS1", "WS2", "BAL", "SDN", "PIT", "TEX", "TBA", "BOS", "BSN",
                                          "CIN", "COL", "DET", "MIN", "CHA", "CHN", "ATL", "NYA", "NYN", "NY1", "BRO"};
  ClubTable t;
  std::string error;
  ASSERT_TRUE(t.loadBuiltIn(&error)) << error;
  // A multiset keeps duplicates, so the size check below catches a code listed twice, which the
  // set comparison alone would miss.
  std::multiset<std::string> listed;
  for (auto& id : t.identities()) listed.insert(id.code);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), mapCodes);
  EXPECT_EQ(listed.size(), mapCodes.size());
}

// The committed bin/data/xml/teams.xml is the table's team list, byte for byte.
TEST(ClubTable, ShippedTeamListMatchesTheTable) {
  ClubTable t;
  std::string error;
  ASSERT_TRUE(t.loadBuiltIn(&error)) << error;
  std::string path = toolstest::projectRoot() + "/bin/data/xml/teams.xml";
  // Binary mode keeps the line ends as stored, so the byte comparison is exact.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), t.teamListXml()) << path << " is stale: run 'bin/almanac teams' and commit it";

  // The same text is parsed again to check its shape: a TEAMS root, one team element per identity,
  // and the attributes of the team at index 2, which also pins the order.
  auto doc = toolstest::parse(ss.str());
  const TiXmlElement* root = doc->RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "TEAMS");
  auto teams = toolstest::children(root, "team");
  ASSERT_EQ(teams.size(), t.identities().size());
  EXPECT_EQ(toolstest::attr(teams[2], "teamID"), "BOS");
  EXPECT_EQ(toolstest::attr(teams[2], "name"), "Red Sox");
  EXPECT_EQ(toolstest::attr(teams[2], "primaryColorHex"), "0xBD3039");
}

}  // namespace

// The playbyplay and finalstats elements as the app's XML reader sees them: structure, names, escaping.
#include "RetroGame.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Builds an event with a fixed 1-2 count and result Single; the pitcher follows the half, homep001
// while the visitors bat (half 0) and awayp001 while the home team bats, so tests can check which
// pitcher id is written.
RetroGame::Event event(int inning, int half, const std::string& batter, const std::string& text, int away, int home) {
  RetroGame::Event e;
  e.inning = inning;
  e.half = half;
  e.batterId = batter;
  e.pitcherId = half ? "awayp001" : "homep001";
  e.balls = 1;
  e.strikes = 2;
  e.result = "Single";
  e.text = text;
  e.awayScore = away;
  e.homeScore = home;
  return e;
}

// A two-inning game whose home team did not bat in the second.
RetroGame twoInnings() {
  // Four events: two visiting batters and one home batter in the first, one visiting batter in the
  // second. homep002 pitches in no event yet stays in the pitcher list, which the final stats test
  // relies on.
  RetroGame g;
  g.id = "HLL199904070";
  g.events = {event(1, 0, "a1", "A singled.", 0, 0), event(1, 0, "a2", "B singled.", 0, 0),
              event(1, 1, "h1", "C singled.", 0, 0), event(2, 0, "a3", "D singled.", 1, 0)};
  g.awayBatters = {{"a1", "Al", "One"}, {"a2", "Bo", "Two"}, {"a3", "Cy", "Three"}};
  g.awayPitchers = {{"awayp001", "Pat", "Away"}};
  g.homeBatters = {{"h1", "Hal", "Home"}};
  g.homePitchers = {{"homep001", "Pete", "Home"}, {"homep002", "Rex", "Relief"}};
  return g;
}

// Each inning element holds an away element and then a home element; the second inning has only
// away because no event there has half 1, and the score child carries the score after the event.
TEST(RetroGameXml, InningsInOrderAwayHalfThenHomeHalf) {
  TiXmlDocument doc;
  // Parsing the output shows it is well-formed before any structure is checked.
  doc.Parse(twoInnings().playByPlayXml().c_str());
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  TiXmlElement* root = doc.RootElement();
  ASSERT_STREQ(root->Value(), "playbyplay");

  TiXmlElement* first = root->FirstChildElement("inning");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Attribute("num"), "1");
  TiXmlElement* away = first->FirstChildElement();
  ASSERT_STREQ(away->Value(), "away");
  ASSERT_STREQ(away->NextSiblingElement()->Value(), "home");
  int n = 0;
  for (TiXmlElement* e = away->FirstChildElement("event"); e; e = e->NextSiblingElement("event")) ++n;
  EXPECT_EQ(n, 2);

  TiXmlElement* second = first->NextSiblingElement("inning");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->Attribute("num"), "2");
  EXPECT_NE(second->FirstChildElement("away"), nullptr);
  EXPECT_EQ(second->FirstChildElement("home"), nullptr);
  EXPECT_EQ(second->NextSiblingElement("inning"), nullptr);

  TiXmlElement* last = second->FirstChildElement("away")->FirstChildElement("event");
  EXPECT_STREQ(last->Attribute("playerid"), "a3");
  EXPECT_STREQ(last->Attribute("pitcherid"), "homep001");
  EXPECT_STREQ(last->Attribute("balls"), "1");
  EXPECT_STREQ(last->Attribute("strikes"), "2");
  EXPECT_STREQ(last->Attribute("result"), "Single");
  EXPECT_STREQ(last->Attribute("pbp"), "D singled.");
  TiXmlElement* score = last->FirstChildElement("score");
  ASSERT_NE(score, nullptr);
  EXPECT_STREQ(score->Attribute("awayscore"), "1");
  EXPECT_STREQ(score->Attribute("homescore"), "0");
}

// The first attribute must be present and say home when the home half leads; the collected player
// ids must follow the order of the events, so halves are not reordered into away then home.
TEST(RetroGameXml, HomeTeamBattingFirstLeadsEachInningAndSaysSo) {
  // A game moved to the visitors' park: the home team bats first in every inning; in the last one the
  // visitors, ahead after the home half, do not bat.
  RetroGame g;
  g.id = "MIL201709150";
  g.events = {event(1, 1, "h1", "H1.", 0, 0), event(1, 0, "a1", "A1.", 0, 0), event(2, 1, "h2", "H2.", 0, 1),
              event(2, 0, "a2", "A2.", 1, 1), event(3, 1, "h3", "H3.", 1, 2)};
  TiXmlDocument doc;
  doc.Parse(g.playByPlayXml().c_str());
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  std::vector<std::string> seen;
  for (TiXmlElement* inning = doc.RootElement()->FirstChildElement("inning"); inning;
       inning = inning->NextSiblingElement("inning")) {
    SCOPED_TRACE(inning->Attribute("num"));
    ASSERT_NE(inning->Attribute("first"), nullptr);
    EXPECT_STREQ(inning->Attribute("first"), "home");
    EXPECT_STREQ(inning->FirstChildElement()->Value(), "home");
    for (TiXmlElement* half = inning->FirstChildElement(); half; half = half->NextSiblingElement())
      for (TiXmlElement* e = half->FirstChildElement("event"); e; e = e->NextSiblingElement("event"))
        seen.push_back(e->Attribute("playerid"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"h1", "a1", "h2", "a2", "h3"}));
  // A game of the usual kind carries no such attribute.
  TiXmlDocument usual;
  usual.Parse(twoInnings().playByPlayXml().c_str());
  EXPECT_EQ(usual.RootElement()->FirstChildElement("inning")->Attribute("first"), nullptr);
}

// Pitchers come from the team lists, not only from events, so the reliever Rex Relief appears
// second; the away batting list holds all three batters.
TEST(RetroGameXml, FinalStatsListsBothTeams) {
  TiXmlDocument doc;
  doc.Parse(twoInnings().finalStatsXml().c_str());
  ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
  TiXmlElement* root = doc.RootElement();
  ASSERT_STREQ(root->Value(), "finalstats");
  TiXmlElement* homePitching = root->FirstChildElement("home")->FirstChildElement("pitching");
  ASSERT_NE(homePitching, nullptr);
  TiXmlElement* p = homePitching->FirstChildElement("player");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->Attribute("id"), "homep001");
  p = p->NextSiblingElement("player");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->Attribute("firstname"), "Rex");
  EXPECT_STREQ(p->Attribute("lastname"), "Relief");
  int batters = 0;
  for (TiXmlElement* b = root->FirstChildElement("away")->FirstChildElement("batting")->FirstChildElement("player"); b;
       b = b->NextSiblingElement("player"))
    ++batters;
  EXPECT_EQ(batters, 3);
}

// Parsed as UTF-8; the first text must come back unchanged after the parser unescapes it, which
// shows quotes, apostrophes, angle brackets and the ampersand were escaped. The \x01 byte is
// dropped, leaving Two.
TEST(RetroGameXml, TextsSurviveEscapingAndForeignBytes) {
  RetroGame g = twoInnings();
  g.events[0].text = "O'Neal singled. \"Smith\" <scored> & more.";
  g.events[1].text =
      "Nu\xc3\xb1"
      "ez singled.";  // UTF-8 stays as it is
  g.awayBatters[0].lastName =
      "Nu\xf1"
      "ez";                                            // a Latin-1 byte becomes its UTF-8 form
  g.awayBatters[1].lastName = std::string("Tw\x01o");  // control characters would break the document
  TiXmlDocument pbp;
  pbp.Parse(g.playByPlayXml().c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(pbp.Error()) << pbp.ErrorDesc();
  // The first event of the visitors' first half is events[0]; its next sibling is events[1].
  TiXmlElement* e = pbp.RootElement()->FirstChildElement("inning")->FirstChildElement("away")->FirstChildElement();
  EXPECT_STREQ(e->Attribute("pbp"), "O'Neal singled. \"Smith\" <scored> & more.");
  EXPECT_STREQ(e->NextSiblingElement()->Attribute("pbp"),
               "Nu\xc3\xb1"
               "ez singled.");

  TiXmlDocument stats;
  stats.Parse(g.finalStatsXml().c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(stats.Error()) << stats.ErrorDesc();
  // The first away batter is awayBatters[0], the one given the Latin-1 name; the next is the one
  // with the control character.
  TiXmlElement* b = stats.RootElement()->FirstChildElement("away")->FirstChildElement("batting")->FirstChildElement();
  EXPECT_STREQ(b->Attribute("lastname"),
               "Nu\xc3\xb1"
               "ez");
  EXPECT_STREQ(b->NextSiblingElement()->Attribute("lastname"), "Two");
}

// Exact strings: a game with no events and no players still writes every container element, empty,
// with no declaration or whitespace.
TEST(RetroGameXml, GameWithoutEventsGivesEmptyLists) {
  RetroGame g;
  EXPECT_EQ(g.playByPlayXml(), "<playbyplay></playbyplay>");
  EXPECT_EQ(g.finalStatsXml(),
            "<finalstats><away><batting></batting><pitching></pitching></away>"
            "<home><batting></batting><pitching></pitching></home></finalstats>");
}

}  // namespace

// Reading the event field: the kind of play and where every runner went, for each notation the files use.
#include "RetroPlay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using Kind = RetroPlay::Kind;

// "B-1 2-H 1X2": the moves of a play, batter first, then from third down.
std::string movesOf(const RetroPlay& p) {
  std::string s;
  for (const RetroPlay::Move& m : p.moves) {
    if (!s.empty()) s += ' ';
    s += m.from == 0 ? 'B' : static_cast<char>('0' + m.from);
    s += m.out ? 'X' : '-';
    s += m.to == 4 ? 'H' : static_cast<char>('0' + m.to);
  }
  return s;
}

RetroPlay parseWith(const std::string& field, const std::string& occupiedBases) {
  bool occupied[4] = {false, false, false, false};
  for (char c : occupiedBases) occupied[c - '0'] = true;
  return RetroPlay::parse(field, occupied);
}

struct Case {
  const char* field;
  const char* occupied;  // bases with a runner before the play
  Kind kind;
  int outs;
  int runs;
  const char* moves;
};

class PlayCodes : public ::testing::TestWithParam<Case> {};

TEST_P(PlayCodes, KindOutsRunsAndMoves) {
  const Case& c = GetParam();
  RetroPlay p = parseWith(c.field, c.occupied);
  ASSERT_EQ(p.error, "") << c.field;
  EXPECT_EQ(p.kind, c.kind) << c.field;
  EXPECT_EQ(p.outs, c.outs) << c.field;
  EXPECT_EQ(p.runs, c.runs) << c.field;
  EXPECT_EQ(movesOf(p), c.moves) << c.field;
}

INSTANTIATE_TEST_SUITE_P(
    EventField, PlayCodes,
    ::testing::Values(
        // Hits: the batter's base is implicit; listed runners move as listed.
        Case{"S8/G", "", Kind::Single, 0, 0, "B-1"}, Case{"S9/L9S.2-H;1-3", "12", Kind::Single, 0, 1, "B-1 2-H 1-3"},
        Case{"DGR/L9LS.2-H", "2", Kind::GroundRuleDouble, 0, 1, "B-2 2-H"},
        Case{"T9/F9LD.2-H", "2", Kind::Triple, 0, 1, "B-3 2-H"},
        Case{"HR/F78XD.2-H;1-H", "12", Kind::HomeRun, 0, 3, "B-H 2-H 1-H"},
        // Runners left out of a home run's advances still score.
        Case{"HR/F7", "13", Kind::HomeRun, 0, 3, "B-H 3-H 1-H"}, Case{"H/L7D", "", Kind::HomeRun, 0, 1, "B-H"},
        // "3-3" says the runner held; marks of uncertainty and exceptional plays are ignored.
        Case{"S8!.3-3;1-2#", "13", Kind::Single, 0, 0, "B-1 1-2"},
        // A listed batter advance replaces the implicit one; an error in the fielding negates the out...
        Case{"S7.BX2(7E4)", "", Kind::Single, 0, 0, "B-2"},
        // ...but not when the putout itself is clean.
        Case{"D7/L.1-H;BXH(23)(E6/TH)", "1", Kind::Double, 1, 1, "BXH 1-H"},
        Case{"S7/L.3-H;2-H;1XH(7432/TH)(E7)", "123", Kind::Single, 1, 2, "B-1 3-H 2-H 1XH"},
        Case{"S/L9S.3-H;2X3(5/INT);1-2", "123", Kind::Single, 1, 1, "B-1 3-H 2X3 1-2"},
        Case{"S9/L.2XH(92)", "2", Kind::Single, 1, 0, "B-1 2XH"},
        // Strikeouts, alone and with a runner event on the same pitch.
        Case{"K", "", Kind::Strikeout, 1, 0, "BX1"}, Case{"K23", "", Kind::Strikeout, 1, 0, "BX1"},
        Case{"K+SB2", "1", Kind::Strikeout, 1, 0, "BX1 1-2"}, Case{"K+CS2(26)", "1", Kind::Strikeout, 2, 0, "BX1 1X2"},
        Case{"K+WP.B-1", "", Kind::Strikeout, 0, 0, "B-1"},
        Case{"K.1-3;B-1(E2)", "1", Kind::Strikeout, 0, 0, "B-1 1-3"},
        // Awards force the runners ahead of the batter, whether listed or not.
        Case{"W", "12", Kind::Walk, 0, 0, "B-1 2-3 1-2"}, Case{"W", "13", Kind::Walk, 0, 0, "B-1 1-2"},
        Case{"W.1-2", "1", Kind::Walk, 0, 0, "B-1 1-2"}, Case{"W+WP.2-3", "2", Kind::Walk, 0, 0, "B-1 2-3"},
        Case{"IW", "", Kind::IntentionalWalk, 0, 0, "B-1"}, Case{"I", "2", Kind::IntentionalWalk, 0, 0, "B-1"},
        Case{"HP", "123", Kind::HitByPitch, 0, 1, "B-1 3-H 2-3 1-2"},
        Case{"C/E2.1-2", "1", Kind::Interference, 0, 0, "B-1 1-2"},
        // Fielded outs: parentheses name the runners put out; trailing fielders retire the batter.
        Case{"63/G6M", "", Kind::Out, 1, 0, "BX1"}, Case{"64(1)3/GDP/G6", "1", Kind::Out, 2, 0, "BX1 1X2"},
        Case{"54(1)/FO/G5.3-H;B-1", "13", Kind::Out, 1, 1, "B-1 3-H 1X2"},
        Case{"6(1)/FO/G", "1", Kind::Out, 1, 0, "B-1 1X2"}, Case{"8(B)84(2)/LDP/L8", "2", Kind::Out, 2, 0, "BX1 2X2"},
        Case{"1(B)16(2)63(1)/LTP/L1", "12", Kind::Out, 3, 0, "BX1 2X2 1X1"},
        Case{"9/SF.3-H", "3", Kind::Out, 1, 1, "BX1 3-H"}, Case{"K/DP.1X2(26)", "1", Kind::Strikeout, 2, 0, "BX1 1X2"},
        Case{"99", "", Kind::Out, 1, 0, "BX1"},
        // Reaching on a misplay.
        Case{"E6/TH/G.2-H;B-2", "2", Kind::Error, 0, 1, "B-2 2-H"}, Case{"3E1/G", "", Kind::Error, 0, 0, "B-1"},
        Case{"FC5/G5.3XH(52)", "3", Kind::FieldersChoice, 1, 0, "B-1 3XH"},
        Case{"FLE5/P5F", "", Kind::FoulError, 0, 0, ""},
        // Runner events with the batter still at the plate.
        Case{"SB2", "1", Kind::StolenBase, 0, 0, "1-2"}, Case{"SB3;SB2", "12", Kind::StolenBase, 0, 0, "2-3 1-2"},
        Case{"SBH;SB2", "13", Kind::StolenBase, 0, 1, "3-H 1-2"},
        Case{"CS2(24)", "1", Kind::CaughtStealing, 1, 0, "1X2"},
        Case{"CSH(12)", "3", Kind::CaughtStealing, 1, 0, "3XH"},
        Case{"CS2(2E4).1-3", "1", Kind::CaughtStealing, 0, 0, "1-3"}, Case{"PO1(14)", "1", Kind::Pickoff, 1, 0, "1X1"},
        Case{"PO1(E3).1-2", "1", Kind::Pickoff, 0, 0, "1-2"},
        Case{"POCS2(1361)", "1", Kind::PickoffCaughtStealing, 1, 0, "1X2"},
        Case{"WP.2-3;1-2", "12", Kind::WildPitch, 0, 0, "2-3 1-2"},
        Case{"PB.3-H(NR)", "3", Kind::PassedBall, 0, 1, "3-H"}, Case{"BK.3-H;1-2", "13", Kind::Balk, 0, 1, "3-H 1-2"},
        Case{"DI.1-2", "1", Kind::DefensiveIndifference, 0, 0, "1-2"},
        Case{"OA.2X3(25)", "2", Kind::OtherAdvance, 1, 0, "2X3"}, Case{"NP", "", Kind::NoPlay, 0, 0, ""}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.field; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(PlayCodesRejected, UnreadableFieldsSayWhat) {
  const char* bad[] = {"Z7", "S8.2-9", "64(4)3", "CS", "S8.1-2(E6", "SB5", "K+XX", "W7", ""};
  for (const char* field : bad) {
    RetroPlay p = parseWith(field, "123");
    EXPECT_NE(p.error, "") << "accepted \"" << field << "\"";
  }
}

TEST(PlayCodesModifiers, KeptWithoutHardAndSoftMarks) {
  RetroPlay p = parseWith("S8/G+/78-.1-2", "1");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.modifiers.size(), 2u);
  EXPECT_EQ(p.modifiers[0], "G");
  EXPECT_EQ(p.modifiers[1], "78");
  EXPECT_EQ(p.fielders, std::vector<int>{8});
}

TEST(PlayCodesErrors, FielderChargedIsKept) {
  RetroPlay p = parseWith("E1/TH/BG15.1-3", "1");
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.errorBy, 1);
  RetroPlay adv = parseWith("S5/G5.1-3(E5/TH)", "1");
  ASSERT_EQ(adv.moves.size(), 2u);
  EXPECT_EQ(adv.moves[1].errorBy, 5);
  EXPECT_TRUE(adv.moves[1].throwingError);
}

}  // namespace

// The event field of one play record ("S9/L9S.2-H;1-3") read into what happened: the kind of play, its
// fielders and modifiers, and where the batter and every runner went.
#pragma once

#include <string>
#include <vector>

class RetroPlay {
 public:
  enum class Kind {
    NoPlay,
    Out,
    Strikeout,
    Walk,
    IntentionalWalk,
    HitByPitch,
    Single,
    Double,
    GroundRuleDouble,
    Triple,
    HomeRun,
    Error,
    FieldersChoice,
    FoulError,
    Interference,
    StolenBase,
    CaughtStealing,
    Pickoff,
    PickoffCaughtStealing,
    WildPitch,
    PassedBall,
    Balk,
    DefensiveIndifference,
    OtherAdvance
  };

  static constexpr int kBatter = 0;
  static constexpr int kHome = 4;

  // One runner's (or the batter's) part in the play. Bases: 0 batter, 1-3, 4 home.
  struct Move {
    int from = 0;
    int to = 0;  // the base reached, or the base where he was put out
    bool out = false;
    int errorBy = 0;  // fielder (1-9) whose error let him advance or be safe, 0 none
    bool throwingError = false;
    bool byRule = false;      // an award or an implicit advance rather than a listed one
    bool doubledOff = false;  // out at the base he held (a line drive or fly double play)
  };

  // A runner event of a strikeout or a walk ("K+SB2", "W+WP"), or one of several steals ("SB3;SB2").
  struct RunnerEvent {
    Kind kind = Kind::OtherAdvance;
    int base = 0;  // base named by SB%, CS%, PO%, POCS%
    int errorBy = 0;
  };

  Kind kind = Kind::NoPlay;
  std::vector<RunnerEvent> runnerEvents;
  std::vector<int> fielders;           // of the basic play, in the order they handled the ball
  std::vector<std::string> modifiers;  // without the slash, e.g. "G", "GDP", "SF", "TH", "78"
  int errorBy = 0;                     // fielder charged on E$, FLE$ or C/E$
  std::vector<Move> moves;             // batter first when he moved, then runners from third down
  int outs = 0;                        // outs made on the play
  int runs = 0;
  std::string error;  // why the field could not be read; empty when it could

  bool hasModifier(const char* m) const;

  // Reads an event field against the bases occupied before it (occupied[1..3]); occupied[0] is ignored.
  static RetroPlay parse(const std::string& field, const bool occupied[4]);
};

// Field numbers (0-based) of a Retrosheet game-log line, which every reader of the game logs uses by name.
#pragma once

class GameLogField {
 public:
  static constexpr int Date = 0;       // yyyymmdd
  static constexpr int Number = 1;     // 0 for a single game, 1 and 2 for a double-header
  static constexpr int DayOfWeek = 2;  // Sun, Mon, ...
  static constexpr int Forfeit = 14;   // V, H or T when the game was forfeited
  static constexpr int Park = 16;
  static constexpr int SavingPitcherId = 97;
  static constexpr int MinFields = 159;  // fewer means a damaged line

  // Per side, visitors first.
  static constexpr int Team[2] = {3, 6};
  static constexpr int League[2] = {4, 7};
  static constexpr int Score[2] = {9, 10};
  static constexpr int StartingPitcherId[2] = {101, 103};  // the name follows the id
  static constexpr int FirstStarterId[2] = {105, 132};     // nine of id, name, position
  // Start of the side's batting (AB, H, 2B, 3B, HR, RBI, SH, SF, HBP, BB, IBB, SO, SB, CS, ...), pitching
  // (pitchers used, individual ER, team ER, ...) and fielding (putouts, assists, errors, passed balls, DP, ...)
  // lines.
  static constexpr int Batting[2] = {21, 49};
  static constexpr int Pitching[2] = {38, 66};
  static constexpr int Fielding[2] = {43, 71};
};

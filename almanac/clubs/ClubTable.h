// The club identities that every document names clubs by (the shipped team list, in display order) and the
// Retrosheet team-season codes each identity stands for. Codes not in the table are clubs of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ClubTable {
 public:
  struct Identity {
    std::string code;        // e.g. "KC1"; the key of the club's documents
    std::string location;    // newest city of the identity, e.g. "Kansas City"
    std::string nickname;    // e.g. "Athletics"
    std::string primaryHex;  // "0xRRGGBB"
    std::string primaryName;
    std::string secondaryHex;
    std::string secondaryName;
  };

  // Seasons firstYear..lastYear of a Retrosheet code belong to identity; location and nickname, when not
  // empty, name the club in those seasons instead of the identity's (or the Databank's) names.
  struct CodeRange {
    std::string retrosheet;
    std::string databank;  // the Databank's teamID for the same seasons
    int firstYear = 0;
    int lastYear = 0;
    std::string identity;
    std::string location;
    std::string nickname;
  };

  // Parses the two tables; false with a message naming the table and line of the first fault.
  bool parse(std::string_view identitiesCsv, std::string_view codesCsv, std::string* error);
  // The tables as committed with the sources, compiled into the program.
  bool loadBuiltIn(std::string* error);

  const std::vector<Identity>& identities() const { return identities_; }
  const std::vector<CodeRange>& ranges() const { return ranges_; }

  // Null when the code is not one of the table's identities.
  const Identity* find(std::string_view code) const;
  int indexOf(std::string_view code) const;
  // The range a Retrosheet code falls in that season; null when the table does not list it.
  const CodeRange* rangeFor(std::string_view retrosheet, int year) const;

  // "xml/teams.xml": one team element per identity, in table order.
  std::string teamListXml() const;

  static const char* builtInIdentitiesCsv();
  static const char* builtInCodesCsv();

 private:
  std::vector<Identity> identities_;
  std::vector<CodeRange> ranges_;
};

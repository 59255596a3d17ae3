/*
 * Loads the club tables from two CSV texts and answers lookups on them. parse reads the identities
 * first, checking each record and that its code is new. It then reads the code ranges: each must
 * name an identity already read and must not share a season with an earlier range of the same
 * Retrosheet code or the same identity. Last, every identity must have a range. The first fault
 * returns false with table, line and reason.
 */
#include "ClubTable.h"

#include "CsvReader.h"
#include "XmlText.h"

#include <cctype>
#include <cstdlib>

namespace {

// Exactly three characters, each an upper-case letter or a digit: "KC1" passes, "Kc1" and "KC"
// fail. The unsigned char casts keep bytes above 0x7F from reaching the ctype functions as
// negative values.
bool isCode(std::string_view s) {
  if (s.size() != 3) return false;
  for (char c : s)
    if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Eight characters: a lower-case "0x" then six hex digits of either case, so "0x00FF7F" passes and
// "0X00FF7F" or "#00FF7F" fail.
bool isHexColour(std::string_view s) {
  if (s.size() != 8 || s[0] != '0' || s[1] != 'x') return false;
  for (size_t i = 2; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Exactly four digits with no sign; leading zeros count, so "0999" gives 999. out is written only
// on success.
bool parseYear(std::string_view s, int& out) {
  if (s.size() != 4) return false;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Always returns false, so a check can end with return fail(...); with a null error only the
// result is given.
bool fail(std::string* error, const std::string& where, int line, const std::string& what) {
  if (error) *error = where + " line " + std::to_string(line) + ": " + what;
  return false;
}

bool checkHeader(CsvReader& reader, std::vector<std::string_view>& f, const std::vector<std::string_view>& want,
                 const std::string& where, std::string* error) {
  // The header must match want exactly: the same number of columns, in the same order and
  // spelling, so an extra column fails too.
  if (!reader.next(f) || f != want) {
    std::string w;
    for (auto& s : want) w += (w.empty() ? "" : ",") + std::string(s);
    return fail(error, where, 1, "header must be " + w);
  }
  return true;
}

}  // namespace

bool ClubTable::parse(std::string_view identitiesCsv, std::string_view codesCsv, std::string* error) {
  // Both tables are cleared first, so a failed parse keeps only the records accepted before the
  // fault.
  identities_.clear();
  ranges_.clear();
  std::vector<std::string_view> f;

  const std::string idWhere = "club identities";
  CsvReader ids(identitiesCsv);
  if (!checkHeader(ids, f,
                   {"code", "location", "nickname", "primary_hex", "primary_name", "secondary_hex", "secondary_name"},
                   idWhere, error))
    return false;
  while (ids.next(f)) {
    if (f.size() != 7) return fail(error, idWhere, ids.line(), "expected 7 fields");
    Identity id{std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]),
                std::string(f[4]), std::string(f[5]), std::string(f[6])};
    if (!isCode(id.code)) return fail(error, idWhere, ids.line(), "code must be 3 capitals or digits");
    // find sees only the identities stored so far, so a repeated code is reported on the line of
    // its second appearance.
    if (find(id.code)) return fail(error, idWhere, ids.line(), "code " + id.code + " listed twice");
    if (id.location.empty() || id.nickname.empty())
      return fail(error, idWhere, ids.line(), "location and nickname must not be empty");
    if (!isHexColour(id.primaryHex) || !isHexColour(id.secondaryHex))
      return fail(error, idWhere, ids.line(), "colours must be written 0xRRGGBB");
    if (id.primaryName.empty() || id.secondaryName.empty())
      return fail(error, idWhere, ids.line(), "colour names must not be empty");
    identities_.push_back(std::move(id));
  }

  const std::string codeWhere = "club codes";
  CsvReader codes(codesCsv);
  if (!checkHeader(codes, f, {"retrosheet", "databank", "first_year", "last_year", "identity", "location", "nickname"},
                   codeWhere, error))
    return false;
  while (codes.next(f)) {
    if (f.size() != 7) return fail(error, codeWhere, codes.line(), "expected 7 fields");
    CodeRange r;
    r.retrosheet = std::string(f[0]);
    r.databank = std::string(f[1]);
    r.identity = std::string(f[4]);
    r.location = std::string(f[5]);
    r.nickname = std::string(f[6]);
    if (!isCode(r.retrosheet) || !isCode(r.databank))
      return fail(error, codeWhere, codes.line(), "team codes must be 3 capitals or digits");
    if (!parseYear(f[2], r.firstYear) || !parseYear(f[3], r.lastYear) || r.firstYear > r.lastYear)
      return fail(error, codeWhere, codes.line(), "years must be first_year <= last_year, 4 digits each");
    // Ranges can name only identities already stored, which is why the identities table is read
    // first.
    if (!find(r.identity))
      return fail(error, codeWhere, codes.line(), "identity " + r.identity + " is not in the identities");
    for (const CodeRange& o : ranges_) {
      // Closed year ranges meet when each starts no later than the other ends: 1901-1954 and
      // 1954-1967 share 1954, while 1901-1954 and 1955-1967 do not.
      bool overlap = o.firstYear <= r.lastYear && r.firstYear <= o.lastYear;
      std::string years = std::to_string(r.firstYear) + "-" + std::to_string(r.lastYear);
      if (overlap && o.retrosheet == r.retrosheet)
        return fail(error, codeWhere, codes.line(),
                    r.retrosheet + " " + years + " overlaps an earlier range of the same code");
      // One club plays one team season a year: two codes of the same identity must not share a year.
      if (overlap && o.identity == r.identity)
        return fail(error, codeWhere, codes.line(),
                    "identity " + r.identity + " " + years + " overlaps its range for " + o.retrosheet);
    }
    ranges_.push_back(std::move(r));
  }
  // Every identity needs at least one range; this rule spans the whole table, so its message
  // carries no line number.
  for (const Identity& id : identities_) {
    bool used = false;
    for (const CodeRange& r : ranges_) used = used || r.identity == id.code;
    if (!used) {
      if (error) *error = "club codes: identity " + id.code + " has no team-season code";
      return false;
    }
  }
  return true;
}

bool ClubTable::loadBuiltIn(std::string* error) { return parse(builtInIdentitiesCsv(), builtInCodesCsv(), error); }

const ClubTable::Identity* ClubTable::find(std::string_view code) const {
  int i = indexOf(code);
  return i < 0 ? nullptr : &identities_[i];
}

int ClubTable::indexOf(std::string_view code) const {
  for (size_t i = 0; i < identities_.size(); ++i)
    if (identities_[i].code == code) return static_cast<int>(i);
  return -1;
}

// Both ends are inclusive; parse lets at most one range match a code and season, so the first
// match is the only one.
const ClubTable::CodeRange* ClubTable::rangeFor(std::string_view retrosheet, int year) const {
  for (const CodeRange& r : ranges_)
    if (r.retrosheet == retrosheet && r.firstYear <= year && year <= r.lastYear) return &r;
  return nullptr;
}

// Each value sits in double quotes, so it goes through XmlText::append; of the colours only
// primaryHex is written.
std::string ClubTable::teamListXml() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEAMS>\n";
  for (const Identity& id : identities_) {
    out += "  <team teamID=\"";
    XmlText::append(out, id.code);
    out += "\" location=\"";
    XmlText::append(out, id.location);
    out += "\" name=\"";
    XmlText::append(out, id.nickname);
    out += "\" primaryColorHex=\"";
    XmlText::append(out, id.primaryHex);
    out += "\"/>\n";
  }
  out += "</TEAMS>\n";
  return out;
}

/*
 * Tests CsvReader, which walks a CSV text row by row into string_view fields, plus its file reader
 * and the XmlText escaper. readAll calls next() until it returns false, copies each row into
 * strings and, when asked, records line() for each row. The table of cases covers quoted fields
 * holding commas or doubled quotes, CRLF and bare LF line ends, a missing final newline, empty
 * fields, blank lines and a leading byte-order mark. Further tests cover line numbers across
 * quoted breaks, an unclosed quote, a missing file, and escaping for XML.
 */
#include "CsvReader.h"
#include "XmlText.h"

#include <gtest/gtest.h>

namespace {

// Fields are string_views, so each row is copied into strings that outlive the reader.
std::vector<std::vector<std::string>> readAll(const std::string& text, std::vector<int>* lines = nullptr) {
  CsvReader reader(text);
  std::vector<std::string_view> f;
  std::vector<std::vector<std::string>> rows;
  while (reader.next(f)) {
    rows.emplace_back(f.begin(), f.end());
    // line() read right after next() is the line the row starts on.
    if (lines) lines->push_back(reader.line());
  }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
  const char* what;
  std::string text;
  Rows rows;
};

TEST(CsvReader, ReadsTheShapesThePublicDataUses) {
  const CsvCase cases[] = {
      {"quoted field holding commas, as the game logs' completion field",
       "\"19990101\",\"19990102,NYC16,1,2,54\",\"x\"\n",
       {{"19990101", "19990102,NYC16,1,2,54", "x"}}},
      {"CRLF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF line ends without a final newline", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"empty fields keep their place", "a,,c,\n", {{"a", "", "c", ""}}},
      {"doubled quotes inside a quoted field", "\"Kelly's \"\"Killers\"\"\",2\n", {{"Kelly's \"Killers\"", "2"}}},
      {"blank lines are skipped", "a\n\r\n\nb\n", {{"a"}, {"b"}}},
      {"byte-order mark is not part of the first field", "\xEF\xBB\xBFTEAM,CITY\n", {{"TEAM", "CITY"}}},
      {"empty quoted field", "\"\",x\n", {{"", "x"}}},
  };
  // Whole rows are compared, so the field count is checked too, including a trailing empty field.
  for (const CsvCase& c : cases) EXPECT_EQ(readAll(c.text), c.rows) << c.what;
}

TEST(CsvReader, LineNumbersCountBreaksInsideQuotes) {
  std::vector<int> lines;
  Rows rows = readAll("a\n\"two\nlines\",b\nc\n", &lines);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "two\nlines");
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 4}));
}

TEST(CsvReader, UnterminatedQuoteEndsAtTheEndOfText) {
  // The quote is never closed: the field runs to the end of the text instead of the row being
  // dropped.
  Rows rows = readAll("a,\"open");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "open"}));
}

TEST(CsvReader, MissingFileNamesTheFile) {
  std::string out, error;
  // readFile fails and its error names the path it could not read.
  EXPECT_FALSE(CsvReader::readFile("/nonexistent/Teams.csv", out, &error));
  EXPECT_NE(error.find("/nonexistent/Teams.csv"), std::string::npos);
}

TEST(XmlText, EscapesMarkupAndDropsControlBytes) {
  EXPECT_EQ(XmlText::escape("BB&T <Park> \"x\" 'y'"), "BB&amp;T &lt;Park&gt; &quot;x&quot; &apos;y&apos;");
  // The literal is split after \x01 so that the b is not read as part of the hex escape; the 5
  // bytes are a, 0x01, b, tab, c, and only the control byte is dropped.
  EXPECT_EQ(XmlText::escape(std::string("a\x01"
                                        "b\tc",
                                        5)),
            "ab\tc");
  // Valid UTF-8 passes through unchanged.
  EXPECT_EQ(XmlText::escape("Jos\xC3\xA9"), "Jos\xC3\xA9");
  // A byte that is not UTF-8 is Latin-1: the document stays well-formed.
  EXPECT_EQ(XmlText::escape("Jos\xE9"), "Jos\xC3\xA9");
}

}  // namespace

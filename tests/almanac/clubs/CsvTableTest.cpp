/*
 * Tests CsvTable, which opens a CSV file, checks that its header holds the required columns in any
 * order, and then serves records whose fields are found by column name. writeTemp gives each case
 * a file of its own. Each file is removed right after open, and the second test goes on reading
 * records after that.
 */
#include "CsvTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// mkstemp replaces the XXXXXX with a unique suffix and creates the file, so runs do not share
// files; its descriptor is needed only for creating the file.
std::string writeTemp(const std::string& text) {
  char name[] = "/tmp/zephlin-csvtable-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::ofstream(name, std::ios::binary) << text;
  return name;
}

struct HeaderCase {
  const char* what;
  std::string text;
  const char* error;  // nullptr: opens
};

TEST(CsvTable, HeadersThatOpenAndThoseThatSayWhatIsMissing) {
  const HeaderCase cases[] = {
      {"columns in the file's own order", "NAME,AKA,PARKID,CITY\nFenway,,BOS07,Boston\n", nullptr},
      {"a column missing", "PARKID,NAME,AKA\nBOS07,Fenway,\n", "the header has no column CITY"},
      {"an empty file", "", "is empty"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = writeTemp(c.text);
    CsvTable csv;
    std::string error;
    // PARKID, NAME and CITY are required; the first case lists them in another order with the
    // extra column AKA, and still opens.
    const bool opened = csv.open(path, {"PARKID", "NAME", "CITY"}, &error);
    std::remove(path.c_str());
    if (!c.error) {
      EXPECT_TRUE(opened) << error;
      continue;
    }
    EXPECT_FALSE(opened);
    // A failed open names both the file and the reason, such as the first required column that is
    // absent.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(CsvTable, RecordsAreReadByColumnAndShortOnesAreNotComplete) {
  const std::string path = writeTemp("NAME,AKA,PARKID,CITY\nFenway Park,,BOS07,Boston\nshort,row\n");
  CsvTable csv;
  std::string error;
  ASSERT_TRUE(csv.open(path, {"PARKID", "CITY"}, &error)) << error;
  std::remove(path.c_str());
  // column gives a field's index in the header (AKA is second, so 1) and -1 for a name that is not
  // there.
  EXPECT_EQ(csv.column("AKA"), 1);
  EXPECT_EQ(csv.column("NOPE"), -1);
  std::vector<std::string_view> f;
  ASSERT_TRUE(csv.next(f));
  ASSERT_TRUE(csv.complete(f));
  EXPECT_EQ(f[csv.column("PARKID")], "BOS07");
  EXPECT_EQ(f[csv.column("CITY")], "Boston");
  ASSERT_TRUE(csv.next(f));
  EXPECT_FALSE(csv.complete(f));
  EXPECT_EQ(csv.line(), 3);
  EXPECT_FALSE(csv.next(f));
}

}  // namespace

// The XML settings reader on small documents: loading, walking, defaults and number texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ofUtils.h"
#include "ofxXmlSettings.h"

namespace fs = std::filesystem;

// Each test gets a new temporary directory as the data path root, so names passed to loadFile
// resolve inside it.
class XmlReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the directory.
    std::string pattern = (fs::temp_directory_path() / "zephlin-xml-XXXXXX").string();
    root = mkdtemp(&pattern[0]);
    ofSetDataPathRoot(root);
  }
  void TearDown() override {
    // Puts back the data root and deletes the directory with every file a test wrote.
    ofSetDataPathRoot("data/");
    fs::remove_all(root);
  }
  void write(const std::string& name, const std::string& text) {
    // Binary mode keeps \r and NUL bytes exactly as given.
    std::ofstream(root + "/" + name, std::ios::binary) << text;
  }
  // Always rewrites doc.xml, so each call replaces the document the reader holds.
  bool load(const std::string& text) {
    write("doc.xml", text);
    return xml.loadFile("doc.xml");
  }
  std::string root;
  ofxXmlSettings xml;
};

TEST_F(XmlReader, LoadsThroughTheDataPathAndStartsAtTheRoot) {
  ASSERT_TRUE(load("<a><b x='1'/></a>"));
  EXPECT_EQ(xml.getNumTags("a"), 1);
  EXPECT_TRUE(xml.pushTag("a"));
  EXPECT_EQ(xml.getAttribute("b", "x", 0), 1);
  // A second load puts the position back at the root.
  ASSERT_TRUE(load("<a><b x='2'/></a>"));
  EXPECT_EQ(xml.getPushLevel(), 0);
  EXPECT_EQ(xml.getNumTags("a"), 1);
}

TEST_F(XmlReader, FailedLoadsLeaveAnEmptyDocumentAtTheRoot) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file at all
  } cases[] = {
      {"missing file", nullptr},
      {"empty file", ""},
      {"only a declaration", "<?xml version='1.0'?>"},
      {"cut off", "<a><b x='1'/><c"},
      {"mismatched end tag", "<html><body><br></body></html>"},
      {"plain text", "Service Unavailable"},
  };
  for (const Case& c : cases) {
    // Each case starts from a loaded document pushed one level in. A failed load must therefore
    // both return to the root and drop the old content: no <a>, and the default 7.
    ASSERT_TRUE(load("<a><b x='1'/></a>"));
    ASSERT_TRUE(xml.pushTag("a"));
    bool ok;
    if (c.text) {
      ok = load(c.text);
    } else {
      ok = xml.loadFile("no-such-file.xml");
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(xml.getPushLevel(), 0) << c.what;
    EXPECT_EQ(xml.getNumTags("a"), 0) << c.what;
    EXPECT_EQ(xml.getAttribute("b", "x", 7), 7) << c.what;
  }
}

TEST_F(XmlReader, LineEndsAndNulsAsTinyXmlReadsFiles) {
  // The explicit length keeps the NUL and the text after it. That load succeeds, while a document
  // that begins with a NUL fails.
  ASSERT_TRUE(load(std::string("<a>\r\n<b x='1\r2'/>\r</a>\0<garbage", 30)));
  ASSERT_TRUE(xml.pushTag("a"));
  EXPECT_EQ(xml.getNumTags("b"), 1);
  EXPECT_FALSE(load(std::string("\0<a/>", 5)));
}

TEST_F(XmlReader, TextsEndingInsideAMultiByteCharacter) {
  // A UTF-8 document cut inside an attribute name made of lead bytes: an error, read within bounds.
  for (const char* tail : {"<a b\xea\xea", "<a \xea", "<a b='\xf0", "<\xf0", "<a>&#x\xe2"}) {
    // Each tail follows a valid declaration, so only the cut-off bytes can make the load fail.
    EXPECT_FALSE(load(std::string("<?xml version='1.0' encoding='UTF-8'?>") + tail)) << tail;
  }
}

TEST_F(XmlReader, ADirectoryIsNoDocument) {
  fs::create_directories(root + "/folder.xml");
  EXPECT_FALSE(xml.loadFile("folder.xml"));
}

// Three failed pushes: no <c>, index 2 past the two <b>, and a negative index. Each prints one
// line to stdout, and the level stays at 1.
TEST_F(XmlReader, PushTagOnAMissingElementPrintsAndStays) {
  ASSERT_TRUE(load("<a><b/><b/></a>"));
  ASSERT_TRUE(xml.pushTag("a"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(xml.pushTag("c"));
  EXPECT_FALSE(xml.pushTag("b", 2));
  EXPECT_FALSE(xml.pushTag("b", -1));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "pushTag - <c> tag not found\npushTag - <b> tag not found\npushTag - <b> tag not found\n");
  EXPECT_EQ(xml.getPushLevel(), 1);
  EXPECT_EQ(xml.getNumTags("b"), 2);
}

TEST_F(XmlReader, PopTagAtTheRootStaysThere) {
  ASSERT_TRUE(load("<a><b><c/></b></a>"));
  // popTag returns the new level; at the root it returns 0 and stays there.
  EXPECT_EQ(xml.popTag(), 0);
  ASSERT_TRUE(xml.pushTag("a"));
  ASSERT_TRUE(xml.pushTag("b"));
  EXPECT_EQ(xml.popTag(), 1);
  EXPECT_EQ(xml.popTag(), 0);
  EXPECT_EQ(xml.popTag(), 0);
  EXPECT_EQ(xml.getNumTags("a"), 1);
}

TEST_F(XmlReader, CountsAndFindsOnlyDirectChildrenByName) {
  // There are three direct <b>. The <b> nested in the second one and the comment mentioning b are
  // not counted, and <x> does not shift the indexes.
  ASSERT_TRUE(load("<a><b n='0'/><x/><b n='1'><b n='nested'/></b><!-- b --><b n='2'/></a>"));
  ASSERT_TRUE(xml.pushTag("a"));
  EXPECT_EQ(xml.getNumTags("b"), 3);
  EXPECT_EQ(xml.getNumTags("c"), 0);
  EXPECT_TRUE(xml.tagExists("b", 2));
  EXPECT_FALSE(xml.tagExists("b", 3));
  EXPECT_FALSE(xml.tagExists("b", -1));
  // Which counts among the same name only, also when read out of order.
  EXPECT_EQ(xml.getAttribute("b", "n", std::string(), 2), "2");
  EXPECT_EQ(xml.getAttribute("b", "n", std::string(), 0), "0");
  EXPECT_EQ(xml.getAttribute("b", "n", std::string(), 1), "1");
  // Inside the second <b>, index 0 is the nested element; popTag returns to <a>.
  ASSERT_TRUE(xml.pushTag("b", 1));
  EXPECT_EQ(xml.getAttribute("b", "n", std::string(), 0), "nested");
  xml.popTag();
  EXPECT_EQ(xml.getAttribute("b", "n", std::string(), 1), "1");
}

TEST_F(XmlReader, MissingElementOrAttributeGivesTheDefault) {
  ASSERT_TRUE(load("<a><b s='text' empty=''/></a>"));
  ASSERT_TRUE(xml.pushTag("a"));
  EXPECT_EQ(xml.getAttribute("b", "s", std::string("d")), "text");
  // An empty attribute is present and returns "", not the default. Index 1 finds no second <b>, so
  // it gives the default.
  EXPECT_EQ(xml.getAttribute("b", "empty", std::string("d")), "");
  EXPECT_EQ(xml.getAttribute("b", "none", std::string("d")), "d");
  EXPECT_EQ(xml.getAttribute("c", "s", std::string("d")), "d");
  EXPECT_EQ(xml.getAttribute("b", "s", std::string("d"), 1), "d");
  // The type of the default picks the overload: int -1 and double -2.5 come back unchanged.
  EXPECT_EQ(xml.getAttribute("b", "none", -1), -1);
  EXPECT_EQ(xml.getAttribute("c", "s", -2.5), -2.5);
}

// The int reading takes leading digits and clamps to INT_MIN..INT_MAX, so ".5" gives the default
// and "1e3" gives 1. The double reading takes exponents, gives the default for nan and inf texts,
// and clamps ±1e400 to ±DBL_MAX.
TEST_F(XmlReader, NumberTexts) {
  struct Case {
    const char* text;
    int asInt;        // with default -1
    double asDouble;  // with default -1.0
  } cases[] = {
      {"42", 42, 42.0},
      {"  -7", -7, -7.0},
      {"+3", 3, 3.0},
      {"1918.7", 1918, 1918.7},
      {".5", -1, 0.5},
      {"-.25", -1, -0.25},
      {"1e3", 1, 1000.0},
      {"12abc", 12, 12.0},
      {"abc", -1, -1.0},
      {"", -1, -1.0},
      {"-", -1, -1.0},
      {".", -1, -1.0},
      {"nan", -1, -1.0},
      {"NaN", -1, -1.0},
      {"inf", -1, -1.0},
      {"-infinity", -1, -1.0},
      {"0x1F", 0, 0.0},
      {"2147483647", INT_MAX, 2147483647.0},
      {"2147483648", INT_MAX, 2147483648.0},
      {"-2147483648", INT_MIN, -2147483648.0},
      {"-2147483649", INT_MIN, -2147483649.0},
      {"99999999999999999999999", INT_MAX, 1e23},
      {"1e300", 1, 1e300},
      {"1e400", 1, DBL_MAX},
      {"-1e400", -1, -DBL_MAX},
      {"1e-400", 1, 0.0},
  };
  for (const Case& c : cases) {
    std::string doc = std::string("<a v=\"") + c.text + "\"/>";
    ASSERT_TRUE(load(doc)) << c.text;
    EXPECT_EQ(xml.getAttribute("a", "v", -1), c.asInt) << c.text;
    double d = xml.getAttribute("a", "v", -1.0);
    // No text may yield a NaN or an infinity.
    EXPECT_TRUE(std::isfinite(d)) << c.text;
    EXPECT_DOUBLE_EQ(d, c.asDouble) << c.text;
  }
}

TEST_F(XmlReader, LargeDocumentsReadInOrder) {
  std::string doc = "<list>";
  // 5000 sibling items, read by index in order and then once more at index 17 after the last.
  for (int i = 0; i < 5000; ++i) doc += "<item n='" + std::to_string(i) + "'/>";
  doc += "</list>";
  ASSERT_TRUE(load(doc));
  ASSERT_TRUE(xml.pushTag("list"));
  ASSERT_EQ(xml.getNumTags("item"), 5000);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(xml.getAttribute("item", "n", -1, i), i);
  EXPECT_EQ(xml.getAttribute("item", "n", -1, 17), 17);
}

TEST_F(XmlReader, DeeplyNestedDocumentsAreRefusedBeforeParsing) {
  auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // Exactly MAX_DEPTH levels load; the '>' inside each quoted value must not be taken for the end
  // of a tag.
  EXPECT_TRUE(load(nested(ofxXmlSettings::MAX_DEPTH, "<a x='>'>", "</a>")));
  EXPECT_FALSE(load(nested(ofxXmlSettings::MAX_DEPTH + 1, "<a>", "</a>")));
  // Deep enough to overflow the parser's stack: refused at once.
  EXPECT_FALSE(load(nested(2000000, "<a>", "</a>")));
  // Only elements count: markup inside comments, values and self-closed elements does not nest.
  std::string flat = "<r><!--" + nested(1000, "<a>", "") + "--><b v='" + nested(1000, "&lt;c&gt;", "") + "'/>";
  // 1000 <a> inside a comment, 1000 escaped tags in a value and 1000 self-closed siblings: the
  // document loads and holds the 1000 <e>.
  for (int i = 0; i < 1000; ++i) flat += "<e/>";
  flat += "</r>";
  ASSERT_TRUE(load(flat));
  ASSERT_TRUE(xml.pushTag("r"));
  EXPECT_EQ(xml.getNumTags("e"), 1000);
}

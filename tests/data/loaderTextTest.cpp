// Colour texts, capitals and the narrowing of numbers read from documents.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "loaderText.h"
#include "ofxKolmoToUpper.h"

// Each case fixes how the prefix picks the base and where parsing stops. For example, in "00AB12"
// the leading 0 selects octal, "00" reads as 0 and the parse ends at the letter. Text that does
// not start with a number gives 0, and values past the int range clamp to INT_MAX or INT_MIN.
TEST(ColorText, BaseFromThePrefixAndClampedToInt) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0xBD3039", 0xBD3039},
      {"0XBD3039", 0xBD3039},
      {"0xbd3039", 0xBD3039},
      {"0123", 0123},   // octal
      {"00AB12", 0},    // octal, stops at the letter
      {"BD3039", 0},    // no number
      {"123ABC", 123},  // decimal, stops at the letter
      {"  0x10", 16},
      {"-0x10", -16},
      {"+42", 42},
      {"0xFFFFFFFFFF", INT_MAX},
      {"-99999999999999999999", INT_MIN},
      {"0x", 0},
      {"", 0},
      {"No Team Color Found", 0},
      {"primaryColorHex not found", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseColorText(c.text), c.value) << c.text;
}

// Only ASCII a to z are mapped; bytes above 0x7F, including 0xFF and a lone continuation byte,
// must come back unchanged.
TEST(ToUpper, OnlyTheLettersAToZChange) {
  EXPECT_EQ(ofxKolmoToUpper("Red Sox"), "RED SOX");
  EXPECT_EQ(ofxKolmoToUpper("D'Backs 1-2_z"), "D'BACKS 1-2_Z");
  EXPECT_EQ(ofxKolmoToUpper(""), "");
  // Bytes of multi-byte characters stay as they are.
  EXPECT_EQ(ofxKolmoToUpper("Montr\xc3\xa9"
                            "al"),
            "MONTR\xc3\xa9"
            "AL");
  EXPECT_EQ(ofxKolmoToUpper("\xff\x80z"), "\xff\x80Z");
}

// Truncation goes toward zero, values past the int range clamp to its limits, and NaN gives -1.
// 2147483647.5 truncates to INT_MAX itself rather than overflowing.
TEST(Narrowing, TruncatesAndClampsWithoutUndefinedBehaviour) {
  EXPECT_EQ(truncateToInt(1918.7), 1918);
  EXPECT_EQ(truncateToInt(-3.9), -3);
  EXPECT_EQ(truncateToInt(1e300), INT_MAX);
  EXPECT_EQ(truncateToInt(-1e300), INT_MIN);
  EXPECT_EQ(truncateToInt(DBL_MAX), INT_MAX);
  EXPECT_EQ(truncateToInt(std::numeric_limits<double>::infinity()), INT_MAX);
  EXPECT_EQ(truncateToInt(std::nan("")), -1);
  EXPECT_EQ(truncateToInt(2147483647.5), INT_MAX);
  EXPECT_EQ(truncateToInt(-2147483648.0), INT_MIN);

  EXPECT_FLOAT_EQ(narrowToFloat(0.282), 0.282f);
  // Out-of-range doubles become plus or minus FLT_MAX, not infinity.
  EXPECT_EQ(narrowToFloat(1e300), FLT_MAX);
  EXPECT_EQ(narrowToFloat(-1e300), -FLT_MAX);
}

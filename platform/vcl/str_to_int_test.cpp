/*
 * Parameterised tests of StrToInt and StrToIntDef, built from two tables. The first lists texts
 * with the value both functions must give. The second lists texts both must refuse: StrToInt with
 * its exact error message, StrToIntDef with its fallback. Each row carries a name that becomes the
 * test's name suffix, and PrintTo shows the quoted text when a test fails.
 */
#include "platform/vcl/str_to_int.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/vcl/exception.h"

namespace vcl {
namespace {

// what becomes part of the test name, so it must stay a valid identifier.
struct Integer {
  const char* what;
  const char* text;
  int value;
};

// Found by argument-dependent lookup, because it shares the namespace of Integer.
void PrintTo(const Integer& integer, std::ostream* out) {
  *out << '"' << integer.text << '"';
}

class StrToIntAccepts : public ::testing::TestWithParam<Integer> {};

TEST_P(StrToIntAccepts, TheNumber) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
  // -99 is none of the expected values, so a refused text would show as a mismatch.
  EXPECT_EQ(StrToIntDef(GetParam().text, -99), GetParam().value);
}

// Leading zeros, leading blanks and both hexadecimal prefixes are accepted; INT_MAX and INT_MIN
// are the decimal limits, and "$FFFFFFFF" wraps to -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntAccepts,
    ::testing::Values(Integer{"Digit", "3", 3}, Integer{"FourDigits", "9600", 9600},
                      Integer{"SixDigits", "115200", 115200}, Integer{"Zero", "0", 0},
                      Integer{"LeadingZeros", "007", 7}, Integer{"LeadingBlanks", "  12", 12},
                      Integer{"Plus", "+5", 5}, Integer{"Minus", "-40", -40},
                      Integer{"DollarHex", "$1F", 31}, Integer{"ZeroXHex", "0x2580", 9600},
                      Integer{"DollarHexWraps", "$FFFFFFFF", -1},
                      Integer{"Largest", "2147483647", INT_MAX},
                      Integer{"Lowest", "-2147483648", INT_MIN}),
    [](const auto& info) { return std::string(info.param.what); });

struct NoInteger {
  const char* what;
  const char* text;
};

void PrintTo(const NoInteger& refused, std::ostream* out) {
  *out << '"' << refused.text << '"';
}

class StrToIntRefuses : public ::testing::TestWithParam<NoInteger> {};

TEST_P(StrToIntRefuses, WithTheConversionError) {
  const std::string text = GetParam().text;
  try {
    StrToInt(text);
    // FAIL() returns from the test, so when no error is thrown the fallback check below is
    // skipped.
    FAIL() << "no error for '" << text << "'";
  } catch (const EConvertError& e) {
    // The message repeats the refused text inside single quotes.
    EXPECT_EQ(e.Message, "'" + text + "' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef(text, -99), -99);
}

// "12 " is refused although "  12" is accepted, and each range limit is tested one beyond in both
// directions.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntRefuses,
    ::testing::Values(
        NoInteger{"PortListPlaceholder", "Com Port"}, NoInteger{"Empty", ""},
        NoInteger{"Blank", " "}, NoInteger{"Letters", "abc"}, NoInteger{"TrailingBlank", "12 "},
        NoInteger{"Fraction", "1.5"}, NoInteger{"DigitThenLetter", "3a"},
        NoInteger{"MinusAlone", "-"}, NoInteger{"DollarAlone", "$"}, NoInteger{"ZeroXAlone", "0x"},
        NoInteger{"DollarThenNoHexDigit", "$G"}, NoInteger{"OneAboveTheLargest", "2147483648"},
        NoInteger{"OneBelowTheLowest", "-2147483649"},
        NoInteger{"HexBeyondThirtyTwoBits", "$100000000"}, NoInteger{"PortName", "COM3"}),
    [](const auto& info) { return std::string(info.param.what); });

// Text built from a single char: '4' parses as 4, while 'M' is no decimal digit and gives the
// fallback.
TEST(StrToIntDef, TakesASingleCharacterAsTheDigitItIs) {
  EXPECT_EQ(StrToIntDef(std::string(1, '4'), 0), 4);
  EXPECT_EQ(StrToIntDef(std::string(1, 'M'), 0), 0);
}

}  // namespace
}  // namespace vcl

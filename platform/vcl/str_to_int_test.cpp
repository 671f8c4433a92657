#include "platform/vcl/str_to_int.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/vcl/exception.h"

namespace vcl {
namespace {

struct Integer {
  const char* text;
  int value;
};

void PrintTo(const Integer& integer, std::ostream* out) {
  *out << '"' << integer.text << '"';
}

class StrToIntAccepts : public ::testing::TestWithParam<Integer> {};

TEST_P(StrToIntAccepts, TheNumber) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
  EXPECT_EQ(StrToIntDef(GetParam().text, -99), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntAccepts,
                         ::testing::Values(Integer{"3", 3}, Integer{"9600", 9600},
                                           Integer{"115200", 115200}, Integer{"0", 0},
                                           Integer{"007", 7}, Integer{"  12", 12}, Integer{"+5", 5},
                                           Integer{"-40", -40}, Integer{"$1F", 31},
                                           Integer{"0x2580", 9600}, Integer{"$FFFFFFFF", -1},
                                           Integer{"2147483647", INT_MAX},
                                           Integer{"-2147483648", INT_MIN}));

class StrToIntRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRefuses, WithTheConversionError) {
  const std::string text = GetParam();
  try {
    StrToInt(text);
    FAIL() << "no error for '" << text << "'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'" + text + "' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef(text, -99), -99);
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRefuses,
                         ::testing::Values("Com Port", "", " ", "abc", "12 ", "1.5", "3a", "-", "$",
                                           "0x", "$G", "2147483648", "-2147483649", "$100000000",
                                           "COM3"));

TEST(StrToIntDef, TakesASingleCharacterAsTheDigitItIs) {
  EXPECT_EQ(StrToIntDef(std::string(1, '4'), 0), 4);
  EXPECT_EQ(StrToIntDef(std::string(1, 'M'), 0), 0);
}

}  // namespace
}  // namespace vcl

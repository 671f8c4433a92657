// One settings row parsed from a text: what the row holds afterwards, given what it held before.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "dsp_updater/LogFunc.h"

namespace {

// One row of the integer table: the text handed to IntStringToParam and what the debug-mode row
// holds afterwards, where 7 means the text was refused and the row kept its earlier value.
struct IntCase {
  const char* name;
  const char* text;
  int32_t after;  // the row held 7 before
};

// Gtest shows a failing case by its quoted input text rather than by the raw bytes of the struct.
void PrintTo(const IntCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class IntegerRow : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerRow, TakesANumberAndKeepsItsValueWithoutOne) {
  // Seeding 7 rather than 0 tells a refused text, which leaves the row alone, apart from one
  // parsed as zero.
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 7;
  // The call returns 1 even for the refused texts, so only the row shows whether a number was
  // taken.
  EXPECT_EQ(IntStringToParam(GetParam().text, PARAM_TYPE_INT, PARAM_DEBUG_MODE), 1);
  // " -3x" gives -3: the leading space is skipped, the sign is kept and the text after the digits
  // is ignored. "x1" is refused because text comes before the number.
  EXPECT_EQ(ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val, GetParam().after);
  // The row is in a shared table, so it is reset for the tests that follow.
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = 0;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, IntegerRow, ::testing::Values(
    IntCase{"ANumberBeforeTheLineEnd", "1\r\n", 1},
    IntCase{"ASignedNumberAfterASpaceBeforeOtherText", " -3x", -3},
    IntCase{"Empty", "", 7},
    IntCase{"OnlyTheLineEnd", "\r\n", 7},
    IntCase{"AWord", "on", 7},
    IntCase{"ASignAlone", "-", 7},
    IntCase{"TextBeforeTheNumber", "x1", 7}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct TextCase {
  // The test case's name in the generated test names.
  const char* name;
  const char* text;
  // The string the row holds afterwards, compared in full.
  const char* after;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class TextRow : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRow, EndsAtTheFirstLineFeedWithoutTheCarriageReturnsBeforeIt) {
  // An earlier value shows that the row is overwritten and not appended to: "\nOther.bin" leaves
  // it "", not "earlier.bin".
  std::strcpy(ts_SystemDefParamGp[PARAM_FLASH_API_FILE].cStr, "earlier.bin");
  IntStringToParam(GetParam().text, PARAM_TYPE_STRING, PARAM_FLASH_API_FILE);
  EXPECT_EQ(std::string(ts_SystemDefParamGp[PARAM_FLASH_API_FILE].cStr), GetParam().after);
  // Leaves the shared row empty for the tests that follow.
  ts_SystemDefParamGp[PARAM_FLASH_API_FILE].cStr[0] = '\0';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextRow, ::testing::Values(
    TextCase{"EndsAtTheLineFeed", "Loader.bin\nOther.bin\n", "Loader.bin"},
    TextCase{"DropsTheCarriageReturnsBeforeIt", "Loader.bin\r\r\nOther.bin\r\n", "Loader.bin"},
    TextCase{"ALineFeedFirstLeavesItEmpty", "\nOther.bin", ""},
    TextCase{"KeepsACarriageReturnInsideAndTheSpaces", "a\rb .bin \n\n", "a\rb .bin "},
    TextCase{"WithoutALineFeedTakesAll", "Loader.bin", "Loader.bin"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

// Conversions of primitive values by SWF version, and numbers as text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "value.hpp"

namespace tivolda::flash::script {
namespace {

TEST(Number_Text, FifteenDigitsAndFlashExponents) {
  const struct {
    double n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},
      {1125899906842624.0, "1.12589990684262e+15"},
      {1e21, "1e+21"},
      {0.00001, "0.00001"},
      {0.0000152587890625, "0.0000152587890625"},
      {0.000001, "1e-6"},
      {7.62939453125e-6, "7.62939453125e-6"},
      {2.384185791015625e-7, "2.38418579101563e-7"},
      {4294967296.0, "4294967296"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(To_Utf8(Number_To_String(c.n)), c.text) << c.text;
}

TEST(Number_Text, Radix) {
  EXPECT_EQ(To_Utf8(Number_To_String(255, 16)), "ff");
  EXPECT_EQ(To_Utf8(Number_To_String(-255, 2)), "-11111111");
  EXPECT_EQ(To_Utf8(Number_To_String(35.9, 36)), "z");
  EXPECT_EQ(To_Utf8(Number_To_String(10, 10)), "10");
}

TEST(Text_Number, WhatParses) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char16_t* text;
    int version;
    double n;
  } cases[] = {
      {u"", 7, nan},       {u"", 4, 0},          {u"  12  ", 7, 12},   {u"-0", 7, 0},
      {u"0x1F", 7, 31},    {u"-0x10", 7, nan},   {u"1e3", 7, 1000},    {u"1.5e", 7, nan},
      {u".5", 7, 0.5},     {u"5.", 7, 5},        {u"abc", 7, nan},     {u"12abc", 7, nan},
      {u"Infinity", 7, nan}, {u"0x", 7, nan},   {u"030", 7, 24},      {u" 030", 7, 30},
      {u"030", 5, 30},     {u" 0x2", 7, nan},    {u"0x-2", 7, -2},     {u"0x1F", 5, nan},
  };
  for (const auto& c : cases) {
    const double got = String_To_Number(c.text, c.version);
    if (std::isnan(c.n)) EXPECT_TRUE(std::isnan(got)) << To_Utf8(c.text);
    else EXPECT_EQ(got, c.n) << To_Utf8(c.text);
  }
}

TEST(Text_Number, ParseInt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char16_t* text;
    int radix, version;
    double n;
  } cases[] = {
      {u"0x123", 0, 7, 291}, {u"0x123", 5, 7, 38},  {u"0x123", 10, 7, 123}, {u"  0x123", 0, 7, 0},
      {u"-0x2", 0, 7, nan},  {u"030", 0, 7, 24},    {u"030", 0, 5, 30},     {u" 030", 0, 7, 30},
      {u"030.12", 0, 7, 30}, {u"11zz", 2, 7, 3},    {u"AB", 16, 7, 171},    {u"--2", 0, 7, nan},
  };
  for (const auto& c : cases) {
    const double got = Parse_Int(c.text, c.radix, c.version);
    if (std::isnan(c.n)) EXPECT_TRUE(std::isnan(got)) << To_Utf8(c.text);
    else EXPECT_EQ(got, c.n) << To_Utf8(c.text) << " radix " << c.radix;
  }
}

TEST(Conversions, UndefinedAndNullByVersion) {
  EXPECT_EQ(To_String(Value{}, 6), u"");
  EXPECT_EQ(To_String(Value{}, 7), u"undefined");
  EXPECT_EQ(To_String(Value::Null(), 6), u"null");
  EXPECT_EQ(To_Number(Value{}, 6), 0);
  EXPECT_TRUE(std::isnan(To_Number(Value{}, 7)));
  EXPECT_TRUE(std::isnan(To_Number(Value::Null(), 7)));
}

TEST(Conversions, StringsToBooleanByVersion) {
  // Before 7 a text is true when it is a non-zero number.
  EXPECT_FALSE(To_Boolean(Value::Ascii("abc"), 6));
  EXPECT_TRUE(To_Boolean(Value::Ascii("abc"), 7));
  EXPECT_TRUE(To_Boolean(Value::Ascii("2"), 6));
  EXPECT_FALSE(To_Boolean(Value::Ascii("0"), 6));
  EXPECT_TRUE(To_Boolean(Value::Ascii("0"), 7));
  EXPECT_FALSE(To_Boolean(Value::Ascii(""), 7));
  EXPECT_FALSE(To_Boolean(Value::Number(std::nan("")), 7));
}

TEST(Conversions, Int32Wraps) {
  EXPECT_EQ(To_Int32(4294967296.0 + 5), 5);
  EXPECT_EQ(To_Int32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(To_Int32(-1.9), -1);
  EXPECT_EQ(To_Int32(std::nan("")), 0);
  EXPECT_EQ(To_Int32(103584024400.25), 504809296);
  EXPECT_EQ(To_Uint32(-1), 4294967295u);
}

TEST(Text, Utf8BothWays) {
  const Text t = u"a\u00e4\u4e2d\U0001F600";
  EXPECT_EQ(From_Utf8(To_Utf8(t)), t);
  EXPECT_EQ(From_Utf8("\xff" "a"), u"\xFFFD" u"a");
  EXPECT_EQ(From_Utf8("\xe4\xb8"), u"\xFFFD\xFFFD");
}

}  // namespace
}  // namespace tivolda::flash::script

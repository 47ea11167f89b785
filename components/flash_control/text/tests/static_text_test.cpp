// Static text: each glyph's shape, matrix and colour, checked to the number.
#include <gtest/gtest.h>

#include "static_text.hpp"
#include "text_fixtures.hpp"

namespace tivolda::flash {
namespace {

using testing::Embedded_Font;
using testing::Fonts;

struct Expected_Piece {
  std::uint16_t font;
  std::size_t glyph;
  Matrix matrix;
  Rgba color;
};

struct Static_Case {
  const char* name;
  Matrix text_matrix;
  std::vector<Text_Record> records;
  std::vector<Expected_Piece> pieces;
};

Text_Record Record(std::optional<std::uint16_t> font, std::uint16_t height, std::optional<Rgba> color,
                   std::optional<std::int16_t> x, std::optional<std::int16_t> y, std::vector<Text_Glyph> glyphs) {
  Text_Record r;
  r.font = font;
  r.height = height;
  r.color = color;
  r.x = x;
  r.y = y;
  r.glyphs = std::move(glyphs);
  return r;
}

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 128}, kBlack{0, 0, 0, 255};

class Static_Text_Test : public ::testing::TestWithParam<Static_Case> {};

TEST_P(Static_Text_Test, PlacesEveryGlyph) {
  Fonts fonts;
  fonts.Add(1, Embedded_Font("Two", u"AB"));          // em 1024
  fonts.Add(3, Embedded_Font("Three", u"AB", 3));     // em 20480
  const Font_Lookup lookup = fonts.Lookup();
  Static_Text text;
  text.matrix = GetParam().text_matrix;
  text.records = GetParam().records;
  const Text_Drawing drawing = Layout_Static_Text(text, lookup);
  ASSERT_EQ(drawing.pieces.size(), GetParam().pieces.size());
  EXPECT_FALSE(drawing.clip.has_value());
  for (std::size_t i = 0; i < drawing.pieces.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected_Piece& want = GetParam().pieces[i];
    const Text_Piece& got = drawing.pieces[i];
    EXPECT_EQ(got.shape, &lookup.by_id(want.font)->glyphs[want.glyph].outline);
    EXPECT_DOUBLE_EQ(got.matrix.a, want.matrix.a);
    EXPECT_DOUBLE_EQ(got.matrix.b, want.matrix.b);
    EXPECT_DOUBLE_EQ(got.matrix.c, want.matrix.c);
    EXPECT_DOUBLE_EQ(got.matrix.d, want.matrix.d);
    EXPECT_DOUBLE_EQ(got.matrix.tx, want.matrix.tx);
    EXPECT_DOUBLE_EQ(got.matrix.ty, want.matrix.ty);
    EXPECT_EQ(got.color, want.color);
  }
}

// Height 400 twips on a 1024 em: scale 400/1024 = 0.390625.
constexpr double kS = 400.0 / 1024;

INSTANTIATE_TEST_SUITE_P(
    Records, Static_Text_Test,
    ::testing::Values(
        Static_Case{"pen_advances_by_each_glyph",
                    Matrix{},
                    {Record(1, 400, kRed, 100, 300, {{0, 250}, {1, 300}})},
                    {{1, 0, {kS, 0, 0, kS, 100, 300}, kRed}, {1, 1, {kS, 0, 0, kS, 350, 300}, kRed}}},
        Static_Case{"later_records_keep_font_colour_and_x",
                    Matrix{},
                    {Record(1, 400, kRed, 100, 300, {{0, 250}}), Record(std::nullopt, 0, std::nullopt, std::nullopt, 700, {{1, 10}}),
                     Record(std::nullopt, 0, kBlue, -20, std::nullopt, {{0, 10}})},
                    {{1, 0, {kS, 0, 0, kS, 100, 300}, kRed},
                     {1, 1, {kS, 0, 0, kS, 350, 700}, kRed},
                     {1, 0, {kS, 0, 0, kS, -20, 700}, kBlue}}},
        Static_Case{"text_matrix_applies_after_placement",
                    Matrix{2, 0, 0, 3, 5, 7},
                    {Record(1, 400, std::nullopt, 10, 20, {{0, 100}, {1, 0}})},
                    {{1, 0, {2 * kS, 0, 0, 3 * kS, 25, 67}, kBlack}, {1, 1, {2 * kS, 0, 0, 3 * kS, 225, 67}, kBlack}}},
        Static_Case{"rotated_text_matrix",
                    Matrix{0, 1, -1, 0, 0, 0},
                    {Record(1, 1024, std::nullopt, 10, 20, {{0, 0}})},
                    {{1, 0, {0, 1, -1, 0, -20, 10}, kBlack}}},
        Static_Case{"define_font3_em_is_20480",
                    Matrix{},
                    {Record(3, 400, kRed, 0, 0, {{1, 0}})},
                    {{3, 1, {400.0 / 20480, 0, 0, 400.0 / 20480, 0, 0}, kRed}}},
        Static_Case{"font_change_takes_its_height",
                    Matrix{},
                    {Record(1, 400, kRed, 0, 0, {{0, 50}}), Record(3, 800, std::nullopt, std::nullopt, std::nullopt, {{0, 0}})},
                    {{1, 0, {kS, 0, 0, kS, 0, 0}, kRed}, {3, 0, {800.0 / 20480, 0, 0, 800.0 / 20480, 50, 0}, kRed}}},
        Static_Case{"missing_font_and_glyph_advance_without_drawing",
                    Matrix{},
                    {Record(9, 400, kRed, 0, 0, {{0, 100}}), Record(1, 400, std::nullopt, std::nullopt, std::nullopt, {{7, 30}, {0, 0}})},
                    {{1, 0, {kS, 0, 0, kS, 130, 0}, kRed}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Static_Text, SpaceGlyphsWithoutOutlineGiveNoPiece) {
  Fonts fonts;
  fonts.Add(1, Embedded_Font("F", u"A B"));
  Static_Text text;
  text.records = {Record(1, 400, kRed, 0, 0, {{0, 100}, {1, 100}, {2, 100}})};
  const Text_Drawing drawing = Layout_Static_Text(text, fonts.Lookup());
  ASSERT_EQ(drawing.pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(drawing.pieces[1].matrix.tx, 200);
}

}  // namespace
}  // namespace tivolda::flash

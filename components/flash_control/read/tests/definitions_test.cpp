// Definition tags read into the model: shapes of every version with their
// styles, morph shapes, bitmaps and sounds as spans, fonts, texts, edit
// texts and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_test_support.hpp"

namespace tivolda::flash {
namespace {

using read_testing::Color;
using read_testing::Inside;
using read_testing::Only;
using read_testing::Read_Ok;
using read_testing::Swf_Writer;
using namespace swf::testing;

const Color kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST(ShapeTags, ShapesOfEachVersionKeepStylesAndEdges) {
  struct Case {
    int version;
    Color fill;
    Rgba expected_fill;
  } cases[] = {
      {1, {1, 2, 3, 99}, {1, 2, 3, 255}},
      {2, {4, 5, 6, 99}, {4, 5, 6, 255}},
      {3, {7, 8, 9, 99}, {7, 8, 9, 99}},
      {4, {10, 11, 12, 99}, {10, 11, 12, 99}},
  };
  for (const Case& c : cases) {
    Swf_Writer w(100, 100, 12);
    w.Rectangle(1, c.version, 10, 20, 30, 40, c.fill, Color{200, 100, 50, 128}, 60).Circle(2, c.version, 50, 50, 20, c.fill);
    const auto m = Read_Ok(w.Fws());
    ASSERT_EQ(m->characters.size(), 2u) << c.version;
    const Shape& rect = Only<Shape>(*m, 1);
    ASSERT_EQ(rect.fills.size(), 1u);
    EXPECT_EQ(rect.fills[0].kind, Fill_Style::Kind::Solid);
    EXPECT_EQ(rect.fills[0].color, c.expected_fill);
    ASSERT_EQ(rect.lines.size(), 1u);
    EXPECT_EQ(rect.lines[0].width, 60);
    EXPECT_EQ(rect.lines[0].color.a, c.version >= 3 ? 128 : 255);
    EXPECT_EQ(rect.lines[0].join, c.version >= 4 ? Join::Miter : Join::Round);
    ASSERT_EQ(rect.paths.size(), 1u);
    EXPECT_EQ(rect.paths[0].fill0, 0u);
    EXPECT_EQ(rect.paths[0].fill1, 1u);
    EXPECT_EQ(rect.paths[0].line, 1u);
    EXPECT_EQ(rect.paths[0].group, 0u);
    ASSERT_EQ(rect.paths[0].edges.size(), 4u);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[0].from.x, 200);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[0].from.y, 400);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[1].to.x, 800);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[1].to.y, 1200);
    EXPECT_FALSE(rect.paths[0].edges[0].curved);
    EXPECT_EQ(rect.bounds.x_max, 830);  // with half the line's width
    EXPECT_EQ(rect.edge_bounds.x_max, 830);
    EXPECT_FALSE(rect.nonzero_winding);
    const Shape& circle = Only<Shape>(*m, 2);
    ASSERT_EQ(circle.paths.size(), 1u);
    ASSERT_EQ(circle.paths[0].edges.size(), 8u);
    EXPECT_TRUE(circle.paths[0].edges[0].curved);
    EXPECT_NEAR(circle.paths[0].edges.back().to.x, 1400, 2);  // closes where it began
    EXPECT_NEAR(circle.paths[0].edges[0].control.x, 1400, 2);  // the first control point, off the circle
  }
}

TEST(ShapeTags, GradientsAndBitmapFills) {
  const std::vector<std::pair<std::uint8_t, Color>> stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}},
                                                              {255, {0, 0, 255, 255}}};
  struct Case {
    Fill_Desc fill;
    Fill_Style::Kind kind;
    Spread spread;
    Interpolation interpolation;
    double focal;
    bool repeat, smooth;
  } cases[] = {
      {Fill_Desc::Gradient(0x10, Matrix_Desc::Gradient_Box(0, 0, 100, 50), stops), Fill_Style::Kind::Linear,
       Spread::Pad, Interpolation::Rgb, 0, true, true},
      {Fill_Desc::Gradient(0x12, Matrix_Desc::Gradient_Box(0, 0, 100, 50), stops, 1, 1), Fill_Style::Kind::Radial,
       Spread::Reflect, Interpolation::Linear_Rgb, 0, true, true},
      {Fill_Desc::Gradient(0x13, Matrix_Desc::Gradient_Box(0, 0, 100, 50), stops, 2, 0, -0.75),
       Fill_Style::Kind::Focal, Spread::Repeat, Interpolation::Rgb, -0.75, true, true},
      {Fill_Desc::Gradient(0x10, Matrix_Desc::Gradient_Box(0, 0, 100, 50), stops, 3, 3), Fill_Style::Kind::Linear,
       Spread::Pad, Interpolation::Rgb, 0, true, true},  // reserved values
      {Fill_Desc::Bitmap(9, Matrix_Desc::Bitmap_At(10, 5, 2), 0x40), Fill_Style::Kind::Bitmap, Spread::Pad,
       Interpolation::Rgb, 0, true, true},
      {Fill_Desc::Bitmap(9, Matrix_Desc::Bitmap_At(10, 5, 2), 0x41), Fill_Style::Kind::Bitmap, Spread::Pad,
       Interpolation::Rgb, 0, false, true},
      {Fill_Desc::Bitmap(9, Matrix_Desc::Bitmap_At(10, 5, 2), 0x42), Fill_Style::Kind::Bitmap, Spread::Pad,
       Interpolation::Rgb, 0, true, false},
      {Fill_Desc::Bitmap(9, Matrix_Desc::Bitmap_At(10, 5, 2), 0x43), Fill_Style::Kind::Bitmap, Spread::Pad,
       Interpolation::Rgb, 0, false, false},
  };
  for (const Case& c : cases) {
    for (int version : {3, 4}) {
      Shape_Desc s;
      s.Rect(0, 0, 100, 50, s.Add_Fill(c.fill));
      Swf_Writer w(100, 100, 12);
      w.Shape(1, version, s);
      const auto m = Read_Ok(w.Fws());
      const Shape& shape = Only<Shape>(*m, 1);
      ASSERT_EQ(shape.fills.size(), 1u);
      const Fill_Style& f = shape.fills[0];
      EXPECT_EQ(f.kind, c.kind) << int{c.fill.type};
      if (c.kind == Fill_Style::Kind::Bitmap) {
        EXPECT_EQ(f.bitmap, 9);
        EXPECT_EQ(f.repeat, c.repeat);
        EXPECT_EQ(f.smooth, c.smooth);
        EXPECT_DOUBLE_EQ(f.matrix.a, 2);  // a scale of 40 in the file: 2 stage pixels a bitmap pixel
        EXPECT_DOUBLE_EQ(f.matrix.tx, 200);
        continue;
      }
      EXPECT_EQ(f.gradient.spread, c.spread);
      EXPECT_EQ(f.gradient.interpolation, c.interpolation);
      EXPECT_NEAR(f.gradient.focal, c.focal, 1.0 / 256);
      ASSERT_EQ(f.gradient.stops.size(), 3u);
      EXPECT_EQ(f.gradient.stops[1].ratio, 128);
      EXPECT_EQ(f.gradient.stops[1].color, (Rgba{0, 255, 0, 128}));
      // The gradient square onto the 100 x 50 pixel box.
      const Point corner = f.matrix.Apply({16384, 16384});
      EXPECT_NEAR(corner.x, 2000, 1);
      EXPECT_NEAR(corner.y, 1000, 1);
    }
  }
  // Shapes 1 and 2 give gradient colours without alpha.
  Shape_Desc s;
  s.Rect(0, 0, 10, 10, s.Add_Fill(Fill_Desc::Gradient(0x10, Matrix_Desc{}, {{0, {9, 8, 7, 6}}})));
  Swf_Writer w(100, 100, 12);
  w.Shape(1, 2, s);
  EXPECT_EQ(Only<Shape>(*Read_Ok(w.Fws()), 1).fills[0].gradient.stops[0].color, (Rgba{9, 8, 7, 255}));
  // A gradient without a single colour paints nothing.
  Shape_Desc none;
  none.Rect(0, 0, 10, 10, none.Add_Fill(Fill_Desc::Gradient(0x12, Matrix_Desc{}, {})));
  Swf_Writer w2(100, 100, 12);
  w2.Shape(1, 3, none);
  const auto empty_movie = Read_Ok(w2.Fws());
  const Fill_Style& empty = Only<Shape>(*empty_movie, 1).fills[0];
  EXPECT_EQ(empty.kind, Fill_Style::Kind::Solid);
  EXPECT_EQ(empty.color.a, 0);
}

TEST(ShapeTags, LineStyleTwoCapsJoinsFlagsAndFills) {
  struct Case {
    Line_Desc line;
    Cap start, end;
    Join join;
    double miter;
    bool has_fill;
  };
  Line_Desc round;
  round.width = 4;
  round.color = {1, 2, 3, 4};
  Line_Desc square = round;
  square.start_cap = 2;
  square.end_cap = 1;
  square.join = 1;
  square.no_hscale = true;
  square.no_close = true;
  Line_Desc miter = round;
  miter.join = 2;
  miter.miter = 2.5;
  miter.no_vscale = true;
  miter.pixel_hinting = true;
  Line_Desc filled = round;
  filled.fill = Fill_Desc::Gradient(0x10, Matrix_Desc{}, {{0, kRed}, {255, kBlue}});
  Line_Desc solid_fill = round;
  solid_fill.fill = Fill_Desc::Solid({5, 6, 7, 8});
  const Case cases[] = {
      {round, Cap::Round, Cap::Round, Join::Round, 3, false},
      {square, Cap::Square, Cap::None, Join::Bevel, 3, false},
      {miter, Cap::Round, Cap::Round, Join::Miter, 2.5, false},
      {filled, Cap::Round, Cap::Round, Join::Round, 3, true},
      {solid_fill, Cap::Round, Cap::Round, Join::Round, 3, false},
  };
  for (const Case& c : cases) {
    Shape_Desc s;
    s.Rect(0, 0, 10, 10, 0, s.Add_Line(c.line));
    Swf_Writer w(100, 100, 12);
    w.Shape(1, 4, s);
    const auto l_movie = Read_Ok(w.Fws());
    const Line_Style& l = Only<Shape>(*l_movie, 1).lines.at(0);
    EXPECT_EQ(l.width, 80);
    EXPECT_EQ(l.start_cap, c.start);
    EXPECT_EQ(l.end_cap, c.end);
    EXPECT_EQ(l.join, c.join);
    EXPECT_DOUBLE_EQ(l.miter_limit, c.miter);
    EXPECT_EQ(l.no_hscale, c.line.no_hscale);
    EXPECT_EQ(l.no_vscale, c.line.no_vscale);
    EXPECT_EQ(l.pixel_hinting, c.line.pixel_hinting);
    EXPECT_EQ(l.no_close, c.line.no_close);
    EXPECT_EQ(l.fill.has_value(), c.has_fill);
    if (c.has_fill) {
      EXPECT_EQ(l.fill->kind, Fill_Style::Kind::Linear);
    } else {
      EXPECT_EQ(l.color, c.line.fill ? (Rgba{5, 6, 7, 8}) : (Rgba{1, 2, 3, 4}));
    }
  }
}

TEST(ShapeTags, NewStylesMidwayStartAGroupWithItsOwnTables) {
  Shape_Desc s;
  const unsigned red = s.Add_Fill(Fill_Desc::Solid(kRed));
  s.Add_Fill(Fill_Desc::Solid(kBlue));
  Line_Desc thin;
  thin.color = kBlue;
  s.Add_Line(thin);
  s.Rect(0, 0, 10, 10, red, 1);
  // A second group: one fill and no line; its fill 1 is the shape's third.
  s.New_Styles({Fill_Desc::Solid({0, 255, 0, 255})}, {}, 0, 1, 0);
  s.Move_To(20, 0).Line_To(30, 0).Line_To(30, 10).Line_To(20, 0);
  s.Style(1, 0, std::nullopt);  // the group's fill on the other side
  s.Line_To(20, 20);
  for (int version : {2, 3, 4}) {
    Swf_Writer w(100, 100, 12);
    w.Shape(1, version, s, version == 4);
    const auto shape_movie = Read_Ok(w.Fws());
    const Shape& shape = Only<Shape>(*shape_movie, 1);
    EXPECT_EQ(shape.fills.size(), 3u);
    EXPECT_EQ(shape.lines.size(), 1u);
    ASSERT_EQ(shape.paths.size(), 3u) << version;
    EXPECT_EQ(shape.paths[0].group, 0u);
    EXPECT_EQ(shape.paths[0].fill1, 1u);
    EXPECT_EQ(shape.paths[0].line, 1u);
    EXPECT_EQ(shape.paths[1].group, 1u);
    EXPECT_EQ(shape.paths[1].fill1, 3u);
    EXPECT_EQ(shape.paths[1].line, 0u);  // the group before's line means nothing here
    EXPECT_EQ(shape.paths[1].edges.size(), 3u);
    EXPECT_EQ(shape.paths[2].fill0, 3u);
    EXPECT_EQ(shape.paths[2].fill1, 0u);
    EXPECT_EQ(shape.paths[2].group, 1u);
    EXPECT_EQ(shape.nonzero_winding, version == 4);
  }
}

TEST(ShapeTags, MorphShapesPairTheirStylesAndEdges) {
  for (int version : {1, 2}) {
    Morph_Desc m;
    Line_Desc from, to;
    from.width = 1;
    from.color = kRed;
    to.width = 5;
    to.color = kBlue;
    m.fills.push_back({Fill_Desc::Solid(kRed), Fill_Desc::Solid(kBlue)});
    m.fills.push_back({Fill_Desc::Gradient(version == 2 ? 0x13 : 0x12, Matrix_Desc{}, {{0, kRed}, {255, kBlue}}, 0, 0, 0.5),
                       Fill_Desc::Gradient(version == 2 ? 0x13 : 0x12, Matrix_Desc::Scale(2, 2),
                                           {{10, kBlue}, {200, kRed}}, 0, 0, -0.5)});
    m.lines.push_back({from, to});
    m.start.Rect(0, 0, 10, 10, 1, 1);
    m.start.Style(std::nullopt, 0, 0, std::make_pair(50.0, 50.0)).Line_To(60, 60);  // unstyled: paired, then left out
    m.start.Style(std::nullopt, 2, std::nullopt, std::make_pair(0.0, 0.0)).Curve_To(5, -5, 10, 0);
    m.end.Move_To(0, 0).Line_To(40, 0).Line_To(40, 40).Line_To(0, 40).Line_To(0, 0);
    m.end.Move_To(80, 80).Line_To(90, 90);
    m.end.Move_To(0, 0).Curve_To(20, -20, 40, 0);
    Swf_Writer w(100, 100, 12);
    w.Morph(1, version, m);
    const auto movie = Read_Ok(w.Fws());
    const Morph_Shape& morph = Only<Morph_Shape>(*movie, 1);
    ASSERT_EQ(morph.fills.size(), 2u) << version;
    EXPECT_EQ(morph.fills[0].first.color, (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(morph.fills[0].second.color, (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(morph.fills[1].second.gradient.stops[0].ratio, 10);
    EXPECT_DOUBLE_EQ(morph.fills[1].second.matrix.a, 2);
    if (version == 2) {
      EXPECT_EQ(morph.fills[1].first.kind, Fill_Style::Kind::Focal);
      EXPECT_DOUBLE_EQ(morph.fills[1].first.gradient.focal, 0.5);
      EXPECT_DOUBLE_EQ(morph.fills[1].second.gradient.focal, -0.5);
    }
    ASSERT_EQ(morph.lines.size(), 1u);
    EXPECT_EQ(morph.lines[0].first.width, 20);
    EXPECT_EQ(morph.lines[0].second.width, 100);
    EXPECT_EQ(morph.lines[0].second.color, (Rgba{0, 0, 255, 255}));
    ASSERT_EQ(morph.start.size(), 2u);
    ASSERT_EQ(morph.end.size(), 2u);
    ASSERT_EQ(morph.end[0].edges.size(), 4u);
    EXPECT_EQ(morph.end[0].fill1, 1u);
    EXPECT_DOUBLE_EQ(morph.end[0].edges[1].to.x, 800);
    EXPECT_DOUBLE_EQ(morph.end[0].edges[1].to.y, 800);
    EXPECT_EQ(morph.start[1].fill1, 2u);
    ASSERT_EQ(morph.end[1].edges.size(), 1u);
    EXPECT_TRUE(morph.end[1].edges[0].curved);
    EXPECT_DOUBLE_EQ(morph.end[1].edges[0].to.x, 800);
    EXPECT_EQ(morph.end_bounds.x_max, 1800);
  }
}

TEST(MediaTags, BitmapsAndSoundsStayAsSpansOfTheMovie) {
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  Swf_Writer w(10, 10, 12);
  w.Jpeg_Tables({0xFF, 0xD8, 0xFF, 0xD9}).Jpeg(1, 1, jpeg).Jpeg(2, 2, jpeg).Jpeg(3, 3, jpeg, {255, 128, 0, 7});
  w.Jpeg(4, 4, jpeg, {1, 2}, 0x0180);
  w.Lossless(5, 1, 3, 3, 2, {0, 0, 0, 255, 255, 255, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}, 1);
  w.Lossless(6, 1, 4, 2, 2, std::vector<std::uint8_t>(8, 0x7F));
  w.Lossless(7, 1, 5, 1, 1, {0xFF, 1, 2, 3});
  w.Bitmap_Argb(8, 2, 1, {0xFF0000FFu, 0x80800000u});
  w.Tag(14, {9, 0, 0x3E, 100, 0, 0, 0, 1, 2, 3});  // DefineSound: PCM little-endian, 44 kHz, 16-bit, mono, 100 samples
  w.Show_Frame();
  const auto m = Read_Ok(w.Fws());
  using K = Bitmap_Definition::Kind;
  struct Case {
    std::uint16_t id;
    K kind;
    std::size_t image, alpha;
    std::uint8_t format;
    std::uint16_t width, height;
  } cases[] = {
      {1, K::Jpeg_With_Tables, 7, 0, 0, 0, 0}, {2, K::Jpeg, 7, 0, 0, 0, 0},
      {3, K::Jpeg_Alpha, 7, 12, 0, 0, 0},      {4, K::Jpeg_Alpha, 7, 10, 0, 0, 0},
      {5, K::Lossless, 0, 0, 3, 3, 2},         {6, K::Lossless, 0, 0, 4, 2, 2},
      {7, K::Lossless, 0, 0, 5, 1, 1},         {8, K::Lossless_Alpha, 0, 0, 5, 2, 1},
  };
  for (const Case& c : cases) {
    const Bitmap_Definition& b = Only<Bitmap_Definition>(*m, c.id);
    EXPECT_EQ(b.kind, c.kind) << c.id;
    if (c.image) {
      EXPECT_EQ(b.image.size, c.image) << c.id;
      EXPECT_EQ(b.image.data[2], 1);
    } else {
      EXPECT_GT(b.image.size, 2u) << c.id;
      EXPECT_EQ(b.image.data[0], 0x78) << c.id;  // a zlib stream
    }
    EXPECT_EQ(b.alpha.size, c.alpha) << c.id;
    EXPECT_EQ(b.format, c.format);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    EXPECT_TRUE(Inside(*m, b.image));
  }
  EXPECT_EQ(Only<Bitmap_Definition>(*m, 4).deblocking, 0x0180);
  EXPECT_EQ(Only<Bitmap_Definition>(*m, 5).color_table_size, 1);
  EXPECT_EQ(m->jpeg_tables.size, 4u);
  const Sound_Definition& s = Only<Sound_Definition>(*m, 9);
  EXPECT_EQ(s.format, 3);
  EXPECT_EQ(s.rate, 3);
  EXPECT_TRUE(s.sixteen_bit);
  EXPECT_FALSE(s.stereo);
  EXPECT_EQ(s.sample_count, 100u);
  EXPECT_EQ(s.data.size, 3u);
  EXPECT_TRUE(Inside(*m, s.data));
}

Font_Desc Two_Glyph_Font() {
  Font_Desc f;
  f.name = "Blocky";
  f.bold = true;
  Glyph_Desc a;
  a.code = 'A';
  a.outline.Rect(0, -40, 25, 40, 1);  // "pixels" of 20 units: 0..500 by -800..0
  a.advance = 600;
  Glyph_Desc b;
  b.code = 0x4E2D;  // 中
  b.outline.Rect(0, -40, 40, 40, 1);
  b.advance = 900;
  f.glyphs = {a, b};
  f.kerning = {{{'A', 0x4E2D}, -50}};
  return f;
}

TEST(FontTags, FontsOfEveryVersionWithCodesLayoutAndKerning) {
  struct Case {
    int version, info;  // DefineFont version; for 1, the DefineFontInfo version
  } cases[] = {{1, 1}, {1, 2}, {2, 0}, {3, 0}};
  for (const Case& c : cases) {
    Font_Desc desc = Two_Glyph_Font();
    if (c.version == 1 && c.info == 1) desc.glyphs[1].code = 'B';  // 8-bit codes
    Swf_Writer w(10, 10, 12);
    if (c.version == 1) {
      w.Font1(1, desc, c.info);
    } else {
      w.Font(1, c.version, desc);
    }
    const auto m = Read_Ok(w.Fws());
    const Font& f = Only<Font>(*m, 1);
    EXPECT_EQ(f.version, c.version);
    EXPECT_EQ(f.name, "Blocky");
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    ASSERT_EQ(f.glyphs.size(), 2u) << c.version;
    EXPECT_EQ(f.glyphs[0].code, 'A');
    EXPECT_EQ(f.glyphs[1].code, c.info == 1 ? 'B' : 0x4E2D);
    const Shape& outline = f.glyphs[0].outline;
    ASSERT_EQ(outline.fills.size(), 1u);
    ASSERT_EQ(outline.paths.size(), 1u);
    EXPECT_EQ(outline.paths[0].fill1, 1u);
    EXPECT_EQ(outline.paths[0].edges.size(), 4u);
    EXPECT_EQ(outline.bounds.x_max, 500);
    EXPECT_EQ(outline.bounds.y_min, -800);
    EXPECT_EQ(f.has_layout, c.version >= 2);
    if (c.version >= 2) {
      EXPECT_DOUBLE_EQ(f.glyphs[1].advance, 900);
      EXPECT_DOUBLE_EQ(f.ascent, 800);
      EXPECT_DOUBLE_EQ(f.descent, 224);
      ASSERT_EQ(f.kerning.size(), 1u);
      EXPECT_EQ(f.kerning[0].right, 0x4E2D);
      EXPECT_EQ(f.kerning[0].adjust, -50);
      EXPECT_EQ(f.glyphs[1].bounds.x_max, 800);
    }
    EXPECT_DOUBLE_EQ(f.em(), c.version >= 3 ? 20480 : 1024);
  }
}

TEST(FontTags, StaticTextRecords) {
  for (int version : {1, 2}) {
    Text_Desc t;
    t.matrix = Matrix_Desc::Translate(10, 20);
    Text_Record_Desc first;
    first.font = 1;
    first.color = Color{1, 2, 3, 4};
    first.x = 100;
    first.y = -40;
    first.height = 360;
    first.glyphs = {{0, 200}, {1, 300}, {0, -20}};
    Text_Record_Desc second;
    second.y = 400;
    second.glyphs = {{1, 250}};
    t.records = {first, second};
    Swf_Writer w(10, 10, 12);
    w.Font(1, 2, Two_Glyph_Font()).Text(2, version, t);
    const auto text_movie = Read_Ok(w.Fws());
    const Static_Text& text = Only<Static_Text>(*text_movie, 2);
    EXPECT_DOUBLE_EQ(text.matrix.tx, 200);
    EXPECT_EQ(text.bounds.x_max, 2000);
    ASSERT_EQ(text.records.size(), 2u) << version;
    const Text_Record& r = text.records[0];
    EXPECT_EQ(r.font, std::optional<std::uint16_t>(1));
    ASSERT_TRUE(r.color);
    EXPECT_EQ(*r.color, (Rgba{1, 2, 3, static_cast<std::uint8_t>(version >= 2 ? 4 : 255)}));
    EXPECT_EQ(r.x, std::optional<std::int16_t>(100));
    EXPECT_EQ(r.y, std::optional<std::int16_t>(-40));
    EXPECT_EQ(r.height, 360);
    ASSERT_EQ(r.glyphs.size(), 3u);
    EXPECT_EQ(r.glyphs[1].index, 1u);
    EXPECT_EQ(r.glyphs[2].advance, -20);
    EXPECT_FALSE(text.records[1].font);
    EXPECT_FALSE(text.records[1].x);
    EXPECT_EQ(text.records[1].y, std::optional<std::int16_t>(400));
    EXPECT_EQ(text.records[1].glyphs.at(0).advance, 250);
  }
}

TEST(FontTags, EditTextFlagsLayoutAndText) {
  Edit_Text_Desc e;
  e.text = "<p align=\"center\"><b>\xE4\xB8\xAD</b></p>";
  e.html = e.word_wrap = e.multiline = e.border = e.use_outlines = e.auto_size = true;
  e.read_only = false;
  e.font = 1;
  e.height = 300;
  e.color = Color{9, 8, 7, 6};
  e.max_length = 40;
  e.layout = true;
  e.align = 2;
  e.left_margin = 20;
  e.right_margin = 40;
  e.indent = 60;
  e.leading = -20;
  e.variable = "_root.score";
  Edit_Text_Desc plain;
  plain.variable = "v";
  Swf_Writer w(10, 10, 12);
  w.Edit_Text(3, e).Edit_Text(4, plain);
  const auto m = Read_Ok(w.Fws());
  const Edit_Text& t = Only<Edit_Text>(*m, 3);
  EXPECT_EQ(t.initial_text, *e.text);
  EXPECT_TRUE(t.html && t.word_wrap && t.multiline && t.border && t.use_outlines && t.auto_size);
  EXPECT_FALSE(t.read_only || t.password || t.no_select || t.was_static);
  EXPECT_EQ(t.font, std::optional<std::uint16_t>(1));
  EXPECT_EQ(t.height, 300);
  EXPECT_EQ(t.color, std::optional<Rgba>(Rgba{9, 8, 7, 6}));
  EXPECT_EQ(t.max_length, std::optional<std::uint16_t>(40));
  EXPECT_TRUE(t.has_layout);
  EXPECT_EQ(t.align, 2);
  EXPECT_EQ(t.left_margin, 20);
  EXPECT_EQ(t.right_margin, 40);
  EXPECT_EQ(t.indent, 60);
  EXPECT_EQ(t.leading, -20);
  EXPECT_EQ(t.variable, "_root.score");
  EXPECT_EQ(t.bounds.x_max, 2000);
  const Edit_Text& p = Only<Edit_Text>(*m, 4);
  EXPECT_TRUE(p.read_only);
  EXPECT_FALSE(p.font || p.color || p.has_layout);
  EXPECT_TRUE(p.initial_text.empty());
  EXPECT_EQ(p.variable, "v");
}

TEST(ButtonTags, ButtonsOfBothVersionsWithStatesActionsColoursAndSounds) {
  Button_Desc desc;
  Button_Record_Desc up;
  up.states = 1 | 8;
  up.character = 5;
  up.depth = 2;
  up.matrix = Matrix_Desc::Translate(3, 4);
  up.color.mult[3] = 128;
  Button_Record_Desc over;
  over.character = 5;
  over.matrix = up.matrix;
  over.color = up.color;
  over.states = 2 | 4;
  over.depth = 3;
  over.filters.push_back(Filter_Desc::Blur(4, 4, 1));
  over.blend = 3;
  desc.records = {up, over};
  desc.track_as_menu = true;
  desc.actions = {{1u << 3, 0, {0x07, 0x00}}, {1u << 8 | 1u, 0x0D, {0x06, 0x00}}};
  for (int version : {1, 2}) {
    Swf_Writer w(10, 10, 12);
    w.Rectangle(5, 1, 0, 0, 5, 5, kRed).Button(7, desc, version);
    w.Tag(23, {7, 0, 0x80, 0x00});  // DefineButtonCxform: additions of no bits
    w.Tag(17, {7, 0, 0, 0, 9, 0, 0x20, 0, 0, 0, 0});  // DefineButtonSound: IdleToOverUp stops sound 9
    const auto m = Read_Ok(w.Fws());
    const Button& b = Only<Button>(*m, 7);
    EXPECT_EQ(b.version, version);
    ASSERT_EQ(b.records.size(), 2u) << version;
    EXPECT_EQ(b.records[0].states, Button_Record::Up | Button_Record::Hit);
    EXPECT_EQ(b.records[1].states, Button_Record::Over | Button_Record::Down);
    EXPECT_EQ(b.records[0].character, 5);
    EXPECT_EQ(b.records[1].depth, 3);
    EXPECT_DOUBLE_EQ(b.records[0].matrix.ty, 80);
    EXPECT_EQ(b.records[0].color.mult[3], version >= 2 ? 128 : 256);
    EXPECT_EQ(b.records[1].filters.size(), version >= 2 ? 1u : 0u);
    EXPECT_EQ(b.records[1].blend, version >= 2 ? Blend_Mode::Multiply : Blend_Mode::Normal);
    EXPECT_EQ(b.track_as_menu, version >= 2);
    if (version == 1) {
      ASSERT_EQ(b.actions.size(), 1u);
      EXPECT_EQ(b.actions[0].conditions, 1u << 3);
      EXPECT_EQ(b.actions[0].actions.size, 2u);
    } else {
      ASSERT_EQ(b.actions.size(), 2u);
      EXPECT_EQ(b.actions[0].conditions, 1u << 3);
      EXPECT_EQ(b.actions[0].actions.size, 2u);
      EXPECT_EQ(b.actions[0].actions.data[0], 0x07);
      EXPECT_EQ(b.actions[1].conditions, (1u << 8) | 1u);
      EXPECT_EQ(b.actions[1].key, 0x0D);
      EXPECT_EQ(b.actions[1].actions.data[0], 0x06);
    }
    ASSERT_TRUE(b.legacy_color);
    EXPECT_EQ(b.sounds[0].sound, 0);
    EXPECT_EQ(b.sounds[1].sound, 9);
    EXPECT_TRUE(b.sounds[1].info.stop);
  }
}

}  // namespace
}  // namespace tivolda::flash

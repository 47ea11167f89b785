// What the bounded fuzz runs over movies share: seed movies made by the
// test writer (one with nearly every tag the engine reads), their mutation,
// and the driver loop that hands some inputs over compressed.
//   driver [rounds] [seconds] [seed]
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bounded_fuzzing.hpp"
#include "swf_writer.hpp"

namespace tivolda::swf::testing {

using Bytes = std::vector<std::uint8_t>;

// A movie with one of nearly every tag the reader knows.
inline std::vector<std::uint8_t> Rich_Movie() {
  Swf_Writer w(100, 80, 12);
  Shape_Desc s;
  const unsigned g = s.Add_Fill(Fill_Desc::Gradient(0x13, Matrix_Desc::Gradient_Box(0, 0, 40, 40),
                                                    {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}}, 1, 1, 0.3));
  Line_Desc l;
  l.width = 2;
  l.join = 2;
  l.fill = Fill_Desc::Bitmap(4, Matrix_Desc{});
  s.Circle(20, 20, 15, g, s.Add_Line(l));
  s.New_Styles({Fill_Desc::Solid({1, 2, 3, 4})}, {}, 0, 1, 0);
  s.Rect(50, 50, 10, 10, 1);
  Morph_Desc m;
  m.fills.push_back({Fill_Desc::Solid({255, 0, 0, 255}), Fill_Desc::Solid({0, 255, 0, 255})});
  m.start.Rect(0, 0, 10, 10, 1);
  m.end.Move_To(0, 0).Line_To(20, 0).Line_To(20, 20).Line_To(0, 20).Line_To(0, 0);
  Font_Desc f;
  Glyph_Desc glyph;
  glyph.code = 'x';
  glyph.outline.Rect(0, -30, 20, 30, 1);
  f.glyphs = {glyph, glyph};
  Text_Desc t;
  Text_Record_Desc r;
  r.font = 5;
  r.color = Color{1, 1, 1, 255};
  r.x = 10;
  r.glyphs = {{0, 100}, {1, 120}};
  t.records = {r};
  Edit_Text_Desc e;
  e.text = "hello";
  e.font = 5;
  e.layout = true;
  swf::testing::Button_Desc b;
  b.records = {{1 | 8, 1, 1, {}, {}, {Filter_Desc::Blur(2, 2, 1)}, 3}};
  b.actions = {{8, 0, {0x07, 0}}};
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 0, 0).Label("in").Show_Frame().Remove(1).Show_Frame();
  w.Shape(1, 4, s).Morph(2, 2, m).Bitmap_Argb(4, 2, 2, {1, 2, 3, 4}).Jpeg(6, 3, {0xFF, 0xD8, 0xFF, 0xD9}, {1});
  w.Font(5, 3, f).Font1(9, f, 2).Text(7, 2, t).Edit_Text(8, e).Button(10, b).Sprite(11, clip);
  Place_Desc p;
  p.version = 3;
  p.character = 11;
  p.name = "clip";
  p.filters = std::vector<Filter_Desc>{Filter_Desc::Convolution(2, 2, 1, 0, {1, 2, 3, 4}, {0, 0, 0, 0}, true, false),
                                       Filter_Desc::Gradient(4, {{0, {0, 0, 0, 0}}}, 2, 1)};
  p.blend = 3;
  p.clip_actions = std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0};
  w.Place(p).Place(2, 1, 0, 0).Place_Mask(3, 2, 4).Label("one").Do_Action({0x07, 0}).Show_Frame();
  w.Tag(15, {12, 0, 0x08, 1, 0, 0, 0, 0, 0, 0, 0, 0}).Remove(3).Show_Frame();
  return w.Fws();
}

inline std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (int version : {1, 2, 3, 4}) {
    Swf_Writer w(64, 48, 24);
    w.Background({1, 2, 3})
        .Rectangle(1, version, 2, 2, 20, 10, Color{255, 0, 0, 200}, Color{0, 255, 0, 100}, 40)
        .Circle(2, version, 30, 20, 12, Color{0, 0, 255, 255})
        .Place(1, 1, 0, 0)
        .Place_Object(2, 2, 5, 5)
        .Show_Frame()
        .Move(1, 10, 10, 1.5)
        .Tag(999, {1, 2, 3, 4})
        .Show_Frame()
        .Remove(1)
        .Remove_Object(2, 2)
        .Show_Frame();
    seeds.push_back(w.Fws());
  }
  seeds.push_back(Rich_Movie());
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 2, 2).Place(2, 9, 1, 1).Show_Frame().Move(1, 4, 4).Remove(2).Show_Frame();
  Swf_Writer w(64, 48, 12);
  w.Rectangle(1, 2, 0, 0, 8, 8, Color{9, 9, 9, 255}).Sprite(9, clip).Place(1, 9, 3, 3).Place_Mask(2, 1, 4).Show_Frame();
  seeds.push_back(w.Fws());
  return seeds;
}

using tivolda::fuzzing::Byte_Edit;
using tivolda::fuzzing::Random;

// The signature mostly left alone.
inline const tivolda::fuzzing::Byte_Mutation kMovieMutation{
    {Byte_Edit::Flip_Bit, Byte_Edit::Interesting_Byte, Byte_Edit::Erase_Run, Byte_Edit::Insert_From_Seed,
     Byte_Edit::Truncate, Byte_Edit::Random_Byte},
    6, 8, 0, 8, 48, 8192, {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xFE, 0xFF}};

inline Bytes Mutate(Bytes s, const std::vector<Bytes>& seeds, Random& r) {
  return tivolda::fuzzing::Mutate_Bytes(std::move(s), seeds, r, kMovieMutation);
}

inline Bytes Compressed_Movie(const Bytes& plain) {
  if (plain.size() < 8) return plain;
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(8 + size);
  compress(out.data() + 8, &size, plain.data() + 8, static_cast<uLong>(plain.size() - 8));
  out.resize(8 + size);
  std::copy(plain.begin(), plain.begin() + 8, out.begin());
  out[0] = 'C';
  return out;
}


// Runs `target` on mutated movies for the bounded fuzz run.
template <typename Target>
int Run_Movie_Fuzz(const char* name, int argc, char** argv, Target target) {
  return tivolda::fuzzing::Run_Bounded(name, argc, argv, {100000, 256, 64}, Seeds(), Mutate,
                                       [&target](const Bytes& input, Random& r) {
                                         const Bytes given = r.Below(8) == 0 ? Compressed_Movie(input) : input;
                                         target(given.data(), given.size());
                                       });
}

}  // namespace tivolda::swf::testing

// Timeline tags read into frames: placements of all three forms with every
// field, filters of every kind, removals, actions, sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "read_test_support.hpp"

namespace tivolda::flash {
namespace {

using read_testing::Color;
using read_testing::Inside;
using read_testing::Read_Ok;
using read_testing::Swf_Writer;
using read_testing::Tags_Of;
using namespace swf::testing;

std::vector<Place_Object> Places_Of(const std::vector<std::uint8_t>& bytes) {
  const auto m = Read_Ok(bytes);
  return Tags_Of<Place_Object>(m->main.frames.at(0));
}

TEST(TimelineTags, PlacementsOfEveryFormKeepTheirFields) {
  Cxform_Desc half;
  half.mult[0] = 128;
  half.add[3] = -10;
  Place_Desc full;
  full.depth = 7;
  full.character = 3;
  full.matrix = Matrix_Desc{0.5, 0.25, -0.25, 2, 10, 20};
  full.color = half;
  full.ratio = 32768;
  full.name = "hero";
  full.clip_depth = 12;
  full.clip_actions = std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  Place_Desc three = full;
  three.version = 3;
  three.blend = 8;
  three.cache_as_bitmap = true;
  three.filters = std::vector<Filter_Desc>{Filter_Desc::Blur(5, 6, 2)};
  Place_Desc move;
  move.depth = 7;
  move.move = true;
  move.ratio = 1;
  Place_Desc nothing;  // neither a character nor a move: not placed at all
  nothing.depth = 8;

  Swf_Writer w(100, 100, 12);
  w.Place_Object(2, 3, 30, 40).Place_Object(4, 3, 1, 1, half).Place(full).Place(three).Place(move).Place(nothing);
  w.Show_Frame();
  const auto places = Places_Of(w.Fws());
  ASSERT_EQ(places.size(), 5u);

  const Place_Object& first = places[0];
  EXPECT_EQ(first.version, 1);
  EXPECT_EQ(first.depth, 2);
  EXPECT_EQ(first.character, std::optional<std::uint16_t>(3));
  EXPECT_FALSE(first.move);
  ASSERT_TRUE(first.matrix);
  EXPECT_DOUBLE_EQ(first.matrix->tx, 600);
  EXPECT_FALSE(first.color);
  ASSERT_TRUE(places[1].color);
  EXPECT_EQ(places[1].color->mult[0], 128);
  EXPECT_EQ(places[1].color->add[3], 0);  // PlaceObject's colour transform has no alpha

  for (const Place_Object* p : {&places[2], &places[3]}) {
    EXPECT_EQ(p->depth, 7);
    EXPECT_EQ(p->character, std::optional<std::uint16_t>(3));
    ASSERT_TRUE(p->matrix);
    EXPECT_DOUBLE_EQ(p->matrix->a, 0.5);
    EXPECT_DOUBLE_EQ(p->matrix->b, 0.25);
    EXPECT_DOUBLE_EQ(p->matrix->c, -0.25);
    EXPECT_DOUBLE_EQ(p->matrix->d, 2);
    EXPECT_DOUBLE_EQ(p->matrix->ty, 400);
    ASSERT_TRUE(p->color);
    EXPECT_EQ(p->color->mult[0], 128);
    EXPECT_EQ(p->color->add[3], -10);
    EXPECT_EQ(p->ratio, std::optional<std::uint16_t>(32768));
    EXPECT_EQ(p->name, std::optional<std::string>("hero"));
    EXPECT_EQ(p->clip_depth, std::optional<std::uint16_t>(12));
    EXPECT_EQ(p->clip_actions.size, 10u);
  }
  EXPECT_EQ(places[2].version, 2);
  EXPECT_FALSE(places[2].blend || places[2].filters || places[2].cache_as_bitmap);
  EXPECT_EQ(places[3].version, 3);
  EXPECT_EQ(places[3].blend, std::optional<Blend_Mode>(Blend_Mode::Add));
  EXPECT_EQ(places[3].cache_as_bitmap, std::optional<bool>(true));
  ASSERT_TRUE(places[3].filters);
  ASSERT_EQ(places[3].filters->size(), 1u);
  EXPECT_DOUBLE_EQ(places[3].filters->at(0).blur_y, 6);
  EXPECT_EQ(places[3].filters->at(0).passes, 2);
  EXPECT_TRUE(places[4].move);
  EXPECT_FALSE(places[4].character || places[4].matrix);
  EXPECT_EQ(places[4].ratio, std::optional<std::uint16_t>(1));
}

TEST(TimelineTags, FiltersOfEveryKind) {
  const std::vector<float> identity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  struct Case {
    Filter_Desc desc;
    Filter::Kind kind;
    int passes;
  } cases[] = {
      {Filter_Desc::Shadow_Or_Glow(0, {1, 2, 3, 4}, 4, 5, 0.785, 6, 1.5, true, false, 3), Filter::Kind::Drop_Shadow, 3},
      {Filter_Desc::Blur(8, 2, 1), Filter::Kind::Blur, 1},
      {Filter_Desc::Shadow_Or_Glow(2, {9, 9, 9, 255}, 10, 10, 0, 0, 2, false, true, 2), Filter::Kind::Glow, 2},
      {Filter_Desc::Bevel({0, 0, 0, 255}, {255, 255, 255, 255}, 3, 1, 4, 1, 1), Filter::Kind::Bevel, 1},
      {Filter_Desc::Gradient(4, {{0, {255, 0, 0, 0}}, {255, {255, 0, 0, 255}}}, 6, 3), Filter::Kind::Gradient_Glow, 3},
      {Filter_Desc::Convolution(3, 1, 2, 0.5f, {1, 0, 1}, {1, 2, 3, 4}, false, true), Filter::Kind::Convolution, 1},
      {Filter_Desc::Color_Matrix(identity), Filter::Kind::Color_Matrix, 1},
      {Filter_Desc::Gradient(7, {{0, {0, 0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {255, 255, 255, 255}}}, 2, 1),
       Filter::Kind::Gradient_Bevel, 1},
  };
  std::vector<Filter_Desc> all;
  for (const Case& c : cases) all.push_back(c.desc);
  Place_Desc p;
  p.version = 3;
  p.character = 1;
  p.filters = all;
  Swf_Writer w(10, 10, 12);
  w.Place(p).Show_Frame();
  const auto places = Places_Of(w.Fws());
  ASSERT_EQ(places.size(), 1u);
  const std::vector<Filter>& filters = places[0].filters.value();
  ASSERT_EQ(filters.size(), std::size(cases));
  for (std::size_t i = 0; i < filters.size(); ++i) {
    EXPECT_EQ(filters[i].kind, cases[i].kind) << i;
    EXPECT_EQ(filters[i].passes, cases[i].passes) << i;
  }
  const Filter& shadow = filters[0];
  EXPECT_EQ(shadow.color, (Rgba{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(shadow.blur_x, 4);
  EXPECT_NEAR(shadow.angle, 0.785, 1e-4);
  EXPECT_DOUBLE_EQ(shadow.distance, 6);
  EXPECT_DOUBLE_EQ(shadow.strength, 1.5);
  EXPECT_TRUE(shadow.inner);
  EXPECT_FALSE(shadow.knockout);
  EXPECT_TRUE(filters[2].knockout);
  EXPECT_EQ(filters[3].color, (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(filters[3].highlight, (Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(filters[3].on_top);
  ASSERT_EQ(filters[4].stops.size(), 2u);
  EXPECT_EQ(filters[4].stops[1].ratio, 255);
  EXPECT_EQ(filters[4].stops[1].color.a, 255);
  EXPECT_EQ(filters[5].matrix_x, 3);
  EXPECT_EQ(filters[5].matrix, (std::vector<float>{1, 0, 1}));
  EXPECT_FLOAT_EQ(filters[5].divisor, 2);
  EXPECT_FLOAT_EQ(filters[5].bias, 0.5f);
  EXPECT_FALSE(filters[5].clamp);
  EXPECT_TRUE(filters[5].preserve_alpha);
  EXPECT_EQ(filters[5].default_color, (Rgba{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(filters[6].color_matrix[6], 1);
  EXPECT_EQ(filters[7].stops.size(), 3u);
}

TEST(TimelineTags, BlendModeNumbers) {
  struct Case {
    std::uint8_t value;
    Blend_Mode mode;
  } cases[] = {{0, Blend_Mode::Normal},    {1, Blend_Mode::Normal},      {2, Blend_Mode::Layer},
               {3, Blend_Mode::Multiply},  {4, Blend_Mode::Screen},      {5, Blend_Mode::Lighten},
               {6, Blend_Mode::Darken},    {7, Blend_Mode::Difference},  {8, Blend_Mode::Add},
               {9, Blend_Mode::Subtract},  {10, Blend_Mode::Invert},     {11, Blend_Mode::Alpha},
               {12, Blend_Mode::Erase},    {13, Blend_Mode::Overlay},    {14, Blend_Mode::Hardlight},
               {15, Blend_Mode::Normal},   {255, Blend_Mode::Normal}};
  for (const Case& c : cases) {
    Place_Desc p;
    p.version = 3;
    p.character = 1;
    p.blend = c.value;
    Swf_Writer w(10, 10, 12);
    w.Place(p).Show_Frame();
    EXPECT_EQ(Places_Of(w.Fws()).at(0).blend, std::optional<Blend_Mode>(c.mode)) << int{c.value};
  }
}

TEST(TimelineTags, RemovalsActionsAndSounds) {
  Swf_Writer w(10, 10, 12);
  w.Remove_Object(3, 4).Remove(5);
  w.Do_Action({0x07, 0x06, 0x00});
  w.Tag(59, {2, 0, 0x06, 0x00});                        // DoInitAction for clip 2
  w.Tag(15, {9, 0, 0x0F, 10, 0, 0, 0, 20, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0x80, 0, 0x40});  // StartSound
  w.Tag(89, {'s', 'n', 'd', 0, 0x10});                  // StartSound2, no multiple
  w.Tag(45, {0x0E, 0x2F, 0x40, 0x02, 0xFE, 0xFF});      // SoundStreamHead2: MP3 22 kHz, latency seek -2
  w.Tag(19, {1, 2, 3, 4, 5});                           // SoundStreamBlock
  w.Show_Frame();
  const auto m = Read_Ok(w.Fws());
  const Frame& f = m->main.frames.at(0);
  ASSERT_EQ(f.tags.size(), 8u);
  const auto removes = Tags_Of<Remove_Object>(f);
  ASSERT_EQ(removes.size(), 2u);
  EXPECT_EQ(removes[0].character, std::optional<std::uint16_t>(3));
  EXPECT_EQ(removes[0].depth, 4);
  EXPECT_FALSE(removes[1].character);
  EXPECT_EQ(removes[1].depth, 5);
  const auto actions = Tags_Of<Do_Action>(f);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].actions.size, 3u);
  EXPECT_TRUE(Inside(*m, actions[0].actions));
  const auto init = Tags_Of<Do_Init_Action>(f);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].sprite, 2);
  EXPECT_EQ(init[0].actions.size, 2u);
  const auto sounds = Tags_Of<Start_Sound>(f);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].sound, 9);
  EXPECT_EQ(sounds[0].info.in_point, std::optional<std::uint32_t>(10));
  EXPECT_EQ(sounds[0].info.out_point, std::optional<std::uint32_t>(20));
  EXPECT_EQ(sounds[0].info.loops, 3);
  ASSERT_EQ(sounds[0].info.envelope.size(), 1u);
  EXPECT_EQ(sounds[0].info.envelope[0].position, 1u);
  EXPECT_EQ(sounds[0].info.envelope[0].left, 0x8000);
  EXPECT_EQ(sounds[0].info.envelope[0].right, 0x4000);
  EXPECT_EQ(sounds[1].class_name, "snd");
  EXPECT_TRUE(sounds[1].info.no_multiple);
  const auto heads = Tags_Of<Sound_Stream_Head>(f);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].playback_rate, 3);
  EXPECT_EQ(heads[0].format, 2);
  EXPECT_EQ(heads[0].rate, 3);
  EXPECT_TRUE(heads[0].stereo);
  EXPECT_EQ(heads[0].samples_per_block, 0x0240);
  EXPECT_EQ(heads[0].latency_seek, -2);
  EXPECT_EQ(Tags_Of<Sound_Stream_Block>(f).at(0).data.size, 5u);
}

}  // namespace
}  // namespace tivolda::flash

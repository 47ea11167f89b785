#include "blend.hpp"

#include <gtest/gtest.h>

#include "composite_testing.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex;
using testing::Hex_At;

constexpr Blend_Mode kAllModes[] = {Blend_Mode::Normal,     Blend_Mode::Layer,    Blend_Mode::Multiply,
                                    Blend_Mode::Screen,     Blend_Mode::Lighten,  Blend_Mode::Darken,
                                    Blend_Mode::Difference, Blend_Mode::Add,      Blend_Mode::Subtract,
                                    Blend_Mode::Invert,     Blend_Mode::Alpha,    Blend_Mode::Erase,
                                    Blend_Mode::Overlay,    Blend_Mode::Hardlight};

std::uint32_t Blended(std::uint32_t below, std::uint32_t layer, Blend_Mode mode) {
  Surface b(1, 1, below);
  const Surface l(1, 1, layer);
  Composite(b, l, b.area(), mode);
  return b.at(0, 0);
}

// Background (64, 128, 192), layer (192, 128, 64), both opaque, unless the case says otherwise.
TEST(Blend, EveryModeOnKnownColours) {
  const struct Case {
    Blend_Mode mode;
    std::uint32_t below, layer, expected;
  } cases[] = {
      {Blend_Mode::Normal, 0xFF4080C0, 0xFFC08040, 0xFFC08040},
      {Blend_Mode::Layer, 0xFF4080C0, 0xFFC08040, 0xFFC08040},
      {Blend_Mode::Multiply, 0xFF4080C0, 0xFFC08040, 0xFF304030},    // 64*192/255 = 48, 128*128/255 = 64
      {Blend_Mode::Screen, 0xFF4080C0, 0xFFC08040, 0xFFD0C0D0},      // 64 + 192 - 48 = 208
      {Blend_Mode::Lighten, 0xFF4080C0, 0xFFC08040, 0xFFC080C0},
      {Blend_Mode::Darken, 0xFF4080C0, 0xFFC08040, 0xFF408040},
      {Blend_Mode::Difference, 0xFF4080C0, 0xFFC08040, 0xFF800080},
      {Blend_Mode::Add, 0xFF4080C0, 0xFF204060, 0xFF60C0FF},         // 192 + 96 clamps at 255
      {Blend_Mode::Add, 0xFF4080C0, 0xFFC08040, 0xFFFFFFFF},
      {Blend_Mode::Subtract, 0xFF4080C0, 0xFF204060, 0xFF204060},    // below minus layer
      {Blend_Mode::Subtract, 0xFF4080C0, 0xFFC08040, 0xFF000080},    // floored at 0
      {Blend_Mode::Invert, 0xFF4080C0, 0xFFC08040, 0xFFBF7F3F},      // the layer's colour plays no part
      {Blend_Mode::Overlay, 0xFF4080C0, 0xFFC08040, 0xFF6080A1},     // by the background: multiply, screen, screen
      {Blend_Mode::Hardlight, 0xFF4080C0, 0xFFC08040, 0xFFA18060},   // by the layer: screen, screen, multiply
      {Blend_Mode::Alpha, 0xFF4080C0, 0x80102030, 0x80204060},       // the background at the layer's alpha
      {Blend_Mode::Erase, 0xFF4080C0, 0x80102030, 0x7F204060},       // the background at 1 - the layer's alpha
      {Blend_Mode::Alpha, 0xFF4080C0, 0xFFC08040, 0xFF4080C0},
      {Blend_Mode::Erase, 0xFF4080C0, 0xFFC08040, 0x00000000},
      // Half-transparent red (straight 255, 0, 0 at 128) over opaque colours.
      {Blend_Mode::Normal, 0xFF0000FF, 0x80800000, 0xFF80007F},
      {Blend_Mode::Multiply, 0xFFFFFFFF, 0x80800000, 0xFFFF7F7F},    // multiplied by white: as normal
      {Blend_Mode::Screen, 0xFF000000, 0x80800000, 0xFF800000},      // screened on black: as normal
      {Blend_Mode::Difference, 0xFFFFFFFF, 0x80800000, 0xFF7FFFFF},  // white minus red where it covers half
  };
  for (const Case& c : cases)
    EXPECT_EQ(Hex(Blended(c.below, c.layer, c.mode)), Hex(c.expected))
        << "mode " << static_cast<int>(c.mode) << " below " << Hex(c.below) << " layer " << Hex(c.layer);
}

TEST(Blend, TransparentLayerChangesNothingButAlphaClearsBelowIt) {
  for (Blend_Mode mode : kAllModes) {
    const std::uint32_t expected = mode == Blend_Mode::Alpha ? 0u : 0xFF4080C0u;
    EXPECT_EQ(Hex(Blended(0xFF4080C0, 0, mode)), Hex(expected)) << static_cast<int>(mode);
  }
}

TEST(Blend, OverNothingAColourModeShowsTheLayerAndTheOthersNothing) {
  const std::uint32_t layer = 0x80402010;
  for (Blend_Mode mode : kAllModes) {
    const bool alpha_only = mode == Blend_Mode::Invert || mode == Blend_Mode::Alpha || mode == Blend_Mode::Erase;
    EXPECT_EQ(Hex(Blended(0, layer, mode)), Hex(alpha_only ? 0u : layer)) << static_cast<int>(mode);
  }
}

TEST(Blend, EveryModeKeepsPixelsPremultiplied) {
  const std::uint32_t samples[] = {0, 0xFFFFFFFF, 0xFF000000, 0x80402010, 0x7F7F0000, 0x01010101, 0xC0C000A0, 0xFF123456};
  for (Blend_Mode mode : kAllModes)
    for (std::uint32_t b : samples)
      for (std::uint32_t s : samples) {
        const std::uint32_t r = Blended(b, s, mode);
        const std::uint32_t a = r >> 24;
        EXPECT_TRUE(((r >> 16) & 0xFF) <= a && ((r >> 8) & 0xFF) <= a && (r & 0xFF) <= a)
            << static_cast<int>(mode) << " " << Hex(b) << " " << Hex(s) << " gave " << Hex(r);
      }
}

TEST(Blend, LayerLandsAtItsOffsetAndOnlyAlphaReachesBeyondIt) {
  const Surface layer(2, 2, 0xFFFF0000);
  for (Blend_Mode mode : {Blend_Mode::Normal, Blend_Mode::Alpha}) {
    Surface below(6, 4, 0xFF0000FF);
    Composite(below, layer, {1, 0, 5, 4}, mode, 2, 1);
    const std::uint32_t on_layer = mode == Blend_Mode::Alpha ? 0xFF0000FFu : 0xFFFF0000u;
    const std::uint32_t off_layer = mode == Blend_Mode::Alpha ? 0u : 0xFF0000FFu;
    EXPECT_EQ(Hex_At(below, 2, 1), Hex(on_layer));
    EXPECT_EQ(Hex_At(below, 3, 2), Hex(on_layer));
    EXPECT_EQ(Hex_At(below, 1, 1), Hex(off_layer));  // in the area, off the layer
    EXPECT_EQ(Hex_At(below, 4, 3), Hex(off_layer));
    EXPECT_EQ(Hex_At(below, 0, 1), "FF0000FF");      // outside the area
    EXPECT_EQ(Hex_At(below, 5, 2), "FF0000FF");
  }
}

}  // namespace
}  // namespace tivolda::flash

// What the drawing tests share: a stage loaded with a movie written in
// code, its picture at a size, and pixels as 0xRRGGBB.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "stage.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash::stage_testing {

using swf::testing::Color;
using swf::testing::Swf_Writer;

inline void Load(Stage& stage, const std::vector<std::uint8_t>& bytes, int layer = 0) {
  std::string error;
  EXPECT_TRUE(stage.Load(layer, bytes.data(), bytes.size(), error)) << error;
}

inline Surface Picture(Stage& stage, int w, int h) {
  Surface s(w, h);
  stage.Draw(s, 0xFFFFFFFFu);
  return s;
}

// The picture of a movie after `advances` frames on.
inline Surface Picture_Of(const std::vector<std::uint8_t>& bytes, int w, int h, int advances = 0) {
  Stage stage;
  Load(stage, bytes);
  for (int i = 0; i < advances; ++i) stage.Advance();
  return Picture(stage, w, h);
}

inline std::uint32_t Rgb(const Surface& s, int x, int y) { return s.at(x, y) & 0xFFFFFFu; }

// Whether each channel is within `tolerance` of the colour.
inline bool Near(std::uint32_t rgb, std::uint32_t want, int tolerance = 2) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

inline std::string Hex(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

}  // namespace tivolda::flash::stage_testing

// What the display tree's tests share: a tree made from a movie written in
// code, the depths and characters a clip shows, and a recorder of the
// tree's events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display_tree.hpp"
#include "movie_reader.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash::display_testing {

using swf::testing::Color;
using swf::testing::Swf_Writer;

inline std::shared_ptr<const Movie> Movie_Of(const std::vector<std::uint8_t>& bytes) {
  Read_Result read = Read_Movie(bytes);
  EXPECT_TRUE(read.movie) << read.error;
  return read.movie ? read.movie : Read_Movie(Swf_Writer(10, 10, 12).Fws()).movie;
}

inline std::vector<int> Depths(const Instance& i) {
  std::vector<int> d;
  for (const auto& [depth, child] : *i.children()) d.push_back(depth);
  return d;
}

inline std::vector<int> Characters(const Instance& i) {
  std::vector<int> c;
  for (const auto& [depth, child] : *i.children()) c.push_back(child->character_id);
  return c;
}

inline Instance& At(Instance& parent, int depth) {
  static Shape_Instance none{std::make_shared<const Shape>()};
  const auto it = parent.children()->find(depth);
  EXPECT_NE(it, parent.children()->end()) << "depth " << depth;
  return it == parent.children()->end() ? none : *it->second;
}

inline Movie_Clip& Clip_At(Instance& parent, int depth) {
  Movie_Clip* clip = As<Movie_Clip>(&At(parent, depth));
  EXPECT_NE(clip, nullptr) << "no clip at depth " << depth;
  static Movie_Clip none{std::make_shared<const Sprite>(Sprite{{Frame{}}})};
  return clip ? *clip : none;
}

// Every event, as a line of text.
class Recorder : public Display_Events {
 public:
  std::vector<std::string> lines;
  void Placed(Instance& i) override { lines.push_back("placed " + std::to_string(i.character_id)); }
  void Removed(Instance& i) override { lines.push_back("removed " + std::to_string(i.character_id)); }
  void Frame_Actions(Movie_Clip& c, std::size_t frame, Span a) override {
    lines.push_back("actions " + std::to_string(c.character_id) + "@" + std::to_string(frame) + ":" +
                    std::to_string(a.size));
  }
  void Init_Actions(std::uint16_t sprite, Span) override { lines.push_back("init " + std::to_string(sprite)); }
  void Button_Transition(Button_Instance& b, std::uint16_t condition) override {
    lines.push_back("button " + std::to_string(b.character_id) + " " + std::to_string(condition));
  }
  void Sound_Tag(Movie_Clip& c, const Control_Tag&) override { lines.push_back("sound " + std::to_string(c.character_id)); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

}  // namespace tivolda::flash::display_testing

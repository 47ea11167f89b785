// What the reader's tests share: reading a movie that must read, and
// finding its characters and timeline tags.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "movie_reader.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash::read_testing {

using swf::testing::Color;
using swf::testing::Swf_Writer;

inline std::shared_ptr<const Movie> Read_Ok(const std::vector<std::uint8_t>& bytes, const Reader_Limits& limits = {}) {
  Read_Result read = Read_Movie(bytes, limits);
  EXPECT_TRUE(read.movie != nullptr) << read.error;
  return read.movie ? read.movie : std::make_shared<const Movie>();
}

// The one character of a movie with that id, of type T (fails the test otherwise).
template <class T>
const T& Only(const Movie& m, std::uint16_t id) {
  const T* found = m.Find<T>(id);
  EXPECT_NE(found, nullptr) << "character " << id;
  static const T empty{};
  return found ? *found : empty;
}

// Timeline tags of one type in a frame, in order.
template <class T>
std::vector<T> Tags_Of(const Frame& frame) {
  std::vector<T> out;
  for (const Control_Tag& tag : frame.tags)
    if (const T* t = std::get_if<T>(&tag)) out.push_back(*t);
  return out;
}

// True when the span lies inside the movie's bytes.
inline bool Inside(const Movie& m, Span s) {
  const std::uint8_t* begin = m.bytes->data();
  return s.data >= begin && s.data + s.size <= begin + m.bytes->size();
}

}  // namespace tivolda::flash::read_testing

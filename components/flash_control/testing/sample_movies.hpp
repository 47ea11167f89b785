// Movies more than one test plays: a button of three states, each a square
// of its own colour, its up square the hit area.
#pragma once

#include <cstdint>
#include <vector>

#include "swf_writer.hpp"

namespace tivolda::swf::testing {

struct Button_Movie_Desc {
  int stage_width = 100, stage_height = 100;
  Color background{255, 255, 255};
  int x = 30, y = 30, size = 40;  // the button's squares, stage pixels
  Color up{255, 0, 0}, over{0, 255, 0}, down{0, 0, 255};
};

inline std::vector<std::uint8_t> Button_Movie(const Button_Movie_Desc& s = {}) {
  Swf_Writer w(s.stage_width, s.stage_height, 24);
  w.Background(s.background);
  w.Rectangle(1, 1, 0, 0, s.size, s.size, s.up).Rectangle(2, 1, 0, 0, s.size, s.size, s.over);
  w.Rectangle(3, 1, 0, 0, s.size, s.size, s.down);
  Button_Desc b;
  b.records = {{1 | 8, 1, 1, {}, {}, {}, {}}, {2, 2, 1, {}, {}, {}, {}}, {4, 3, 1, {}, {}, {}, {}}};
  w.Button(10, b).Place(1, 10, s.x, s.y).Show_Frame();
  return w.Fws();
}

}  // namespace tivolda::swf::testing

// Text_Format and Format_Change, their properties listed once.
#include "text_format.hpp"

#include <tuple>

namespace tivolda::flash {
namespace {

// Calls f(format member, change member) for every property both hold.
template <class F>
void For_Each_Property(F&& f) {
  f(&Text_Format::font, &Format_Change::font);
  f(&Text_Format::size, &Format_Change::size);
  f(&Text_Format::color, &Format_Change::color);
  f(&Text_Format::bold, &Format_Change::bold);
  f(&Text_Format::italic, &Format_Change::italic);
  f(&Text_Format::underline, &Format_Change::underline);
  f(&Text_Format::kerning, &Format_Change::kerning);
  f(&Text_Format::letter_spacing, &Format_Change::letter_spacing);
  f(&Text_Format::url, &Format_Change::url);
  f(&Text_Format::target, &Format_Change::target);
  f(&Text_Format::align, &Format_Change::align);
  f(&Text_Format::left_margin, &Format_Change::left_margin);
  f(&Text_Format::right_margin, &Format_Change::right_margin);
  f(&Text_Format::indent, &Format_Change::indent);
  f(&Text_Format::block_indent, &Format_Change::block_indent);
  f(&Text_Format::leading, &Format_Change::leading);
  f(&Text_Format::bullet, &Format_Change::bullet);
  f(&Text_Format::tab_stops, &Format_Change::tab_stops);
}

}  // namespace

bool Text_Format::operator==(const Text_Format& o) const {
  bool same = font_id == o.font_id;
  For_Each_Property([&](auto format_member, auto) { same = same && this->*format_member == o.*format_member; });
  return same;
}

bool Format_Change::operator==(const Format_Change& o) const {
  bool same = true;
  For_Each_Property([&](auto, auto change_member) { same = same && this->*change_member == o.*change_member; });
  return same;
}

void Format_Change::Apply_To(Text_Format& format) const {
  if (font && *font != format.font) format.font_id.reset();
  For_Each_Property([&](auto format_member, auto change_member) {
    if (this->*change_member) format.*format_member = *(this->*change_member);
  });
}

Format_Change Format_Change::All_Of(const Text_Format& format) {
  Format_Change change;
  For_Each_Property([&](auto format_member, auto change_member) { change.*change_member = format.*format_member; });
  return change;
}

void Format_Change::Keep_Common(const Format_Change& other) {
  For_Each_Property([&](auto, auto change_member) {
    if (this->*change_member != other.*change_member) (this->*change_member).reset();
  });
}

}  // namespace tivolda::flash

// The drawing API's commands carried out on a clip's drawing (pixels to twips).
#include <cmath>

#include "scripted_movie.hpp"

namespace tivolda::flash {

namespace {

// Rounds to the nearest whole twip, 20 to a pixel: 1.26 px is 25.2 and becomes 25.
Point Twips(double x, double y) { return {std::round(x * 20), std::round(y * 20)}; }

}  // namespace

// The drawing is made by the first command that needs one, and a command for a clip that can't be
// found is dropped.
void Scripted_Movie::Draw(Clip_Id id, const Draw_Command& c) {
  Movie_Clip* clip = Clip(id);
  if (!clip) return;
  if (!clip->drawing) {
    // Clearing a clip that never drew changes nothing, so it neither makes an empty drawing nor
    // touches the tree.
    if (c.kind == Draw_Command::Kind::Clear) return;
    clip->drawing = std::make_shared<Drawing>();
  }
  Drawing& d = *clip->drawing;
  using Kind = Draw_Command::Kind;
  switch (c.kind) {
    case Kind::Clear: d.Clear(); break;
    case Kind::Line_Style: d.Set_Line(c.line); break;
    case Kind::Line_Fill: d.Set_Line_Fill(c.fill); break;
    case Kind::Begin_Fill: d.Begin_Fill(c.fill); break;
    case Kind::End_Fill: d.End_Fill(); break;
    case Kind::Move_To: d.Move_To(Twips(c.x, c.y)); break;
    case Kind::Line_To: d.Line_To(Twips(c.x, c.y)); break;
    case Kind::Curve_To: d.Curve_To(Twips(c.control_x, c.control_y), Twips(c.x, c.y)); break;
  }
  tree_->Touch();
}

}  // namespace tivolda::flash

// A display object's properties as scripts see them (_x in pixels, _xscale
// in percent, _rotation in degrees, _alpha in percent...), its transforms,
// bounds and hit tests.
#include <cmath>

#include "geometry_query.hpp"
#include "scripted_movie.hpp"

namespace tivolda::flash {

using script::Clip_Property;
using script::Host_Value;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Booleans count as 1 or 0; a value that is neither a number nor a boolean, such as text, gives
// NaN.
double Number_Of(const Host_Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::nan("");
}

}  // namespace

// Splits the matrix into scales and rotation once, then keeps them in the entry. The matrix alone
// could not give them back: after _xscale = 0 both a and b are 0, and the angle would be lost.
void Scripted_Movie::Read_Transform(Entry& e) {
  if (e.transform_known) return;
  const Matrix& m = e.instance->matrix;
  e.x_scale = std::sqrt(m.a * m.a + m.b * m.b) * 100;
  e.y_scale = std::sqrt(m.c * m.c + m.d * m.d) * 100;
  // Square roots drop the sign, so a mirrored matrix shows only in its determinant, and y takes
  // the minus. With a = -1, d = 1 this gives x 100, y -100 and rotation 180, which Write_Transform
  // turns back into the same matrix.
  if (m.determinant() < 0) e.y_scale = -e.y_scale;
  e.rotation = std::atan2(m.b, m.a) * 180 / kPi;
  e.transform_known = true;
}

// Rebuilds a to d from all three kept values and leaves tx and ty alone. Callers run
// Read_Transform first, since they change one value and need the other two to be current.
void Scripted_Movie::Write_Transform(Entry& e) {
  Matrix& m = e.instance->matrix;
  const double r = e.rotation * kPi / 180;
  const double sx = e.x_scale / 100, sy = e.y_scale / 100;
  m.a = sx * std::cos(r);
  m.b = sx * std::sin(r);
  m.c = -sy * std::sin(r);
  m.d = sy * std::cos(r);
  e.instance->script_transformed = true;
  tree_->Touch();
}

// Goes from the clip's own space up through each parent, so the result maps local twips to stage
// twips.
Matrix Scripted_Movie::World(const Instance& i) const {
  Matrix m = i.matrix;
  for (const Instance* p = i.parent; p; p = p->parent) m = Matrix::Then(m, p->matrix);
  return m;
}

Host_Value Scripted_Movie::Get_Property(Clip_Id id, Clip_Property p) {
  Instance* i = Find(id);
  if (!i) return {};
  // Find has already failed for an id without an entry, so this lookup can't add one.
  Entry& e = entries_[id];
  Movie_Clip* clip = As<Movie_Clip>(i);
  switch (p) {
    case Clip_Property::X: return i->matrix.tx / 20;
    case Clip_Property::Y: return i->matrix.ty / 20;
    case Clip_Property::X_Scale: Read_Transform(e); return e.x_scale;
    case Clip_Property::Y_Scale: Read_Transform(e); return e.y_scale;
    case Clip_Property::Rotation: Read_Transform(e); return e.rotation;
    // Frames are counted from 0 inside and from 1 in scripts; anything but a clip has one frame.
    case Clip_Property::Current_Frame: return clip ? static_cast<double>(clip->frame + 1) : 1.0;
    case Clip_Property::Total_Frames:
    case Clip_Property::Frames_Loaded: return clip ? static_cast<double>(clip->frame_count()) : 1.0;
    // A multiplier of 256 is full opacity, so 128 reads as 50.
    case Clip_Property::Alpha: return i->color.mult[3] * 100.0 / 256;
    case Clip_Property::Visible: return i->visible;
    case Clip_Property::Width:
    case Clip_Property::Height: {
      // The size is that of the upright box around the transformed bounds, in the parent's space:
      // a 100 px square turned by 45 degrees reads about 141.4 wide.
      const auto b = Local_Bounds(*i);
      if (!b) return 0.0;
      const Rect t = Transformed(*b, i->matrix);
      return (p == Clip_Property::Width ? t.x_max - t.x_min : t.y_max - t.y_min) / 20.0;
    }
    case Clip_Property::Drop_Target: return std::u16string();
    case Clip_Property::Url: return Url_Of(id);
    case Clip_Property::High_Quality: return 1.0;
    case Clip_Property::Focus_Rect:
      // A root's is the player's; another clip's its own, unset at first.
      if (!i->parent) return focus_rect_;
      if (e.focus_rect) return *e.focus_rect;
      return {};
    case Clip_Property::Sound_Buf_Time: return 5.0;
    case Clip_Property::Quality: return std::u16string(u"HIGH");
    case Clip_Property::X_Mouse:
    case Clip_Property::Y_Mouse: {
      // The mouse is in stage twips; the inverse brings it into this clip's space, where its scale
      // and rotation count too.
      const Point m = World(*i).Inverted().Apply(tree_->mouse());
      return (p == Clip_Property::X_Mouse ? m.x : m.y) / 20;
    }
    default: return {};
  }
}

void Scripted_Movie::Set_Property(Clip_Id id, Clip_Property p, const Host_Value& v) {
  Instance* i = Find(id);
  if (!i) return;
  Entry& e = entries_[id];
  const double d = Number_Of(v);
  switch (p) {
    case Clip_Property::X:
      // Positions snap to whole twips: 10.33 is stored as 207 and reads back as 10.35.
      i->matrix.tx = std::round(d * 20);
      i->script_transformed = true;
      break;
    case Clip_Property::Y:
      i->matrix.ty = std::round(d * 20);
      i->script_transformed = true;
      break;
    case Clip_Property::X_Scale:
      Read_Transform(e);
      e.x_scale = d;
      Write_Transform(e);
      break;
    case Clip_Property::Y_Scale:
      Read_Transform(e);
      e.y_scale = d;
      Write_Transform(e);
      break;
    case Clip_Property::Rotation: {
      Read_Transform(e);
      // fmod keeps the sign, so r lies between -360 and 360 and one turn is enough to reach
      // -180..180: 270 becomes -90, -190 becomes 170.
      double r = std::fmod(d, 360);
      if (r > 180) r -= 360;
      if (r < -180) r += 360;
      e.rotation = r;
      Write_Transform(e);
      break;
    }
    case Clip_Property::Alpha:
      // The cast cuts off the fraction: 33 gives 84.48, stored as 84, and reads back as 32.8125.
      i->color.mult[3] = static_cast<std::int32_t>(d * 256 / 100);
      i->script_transformed = true;
      break;
    case Clip_Property::Visible: i->visible = d != 0; break;
    case Clip_Property::Focus_Rect: {
      // Only a real boolean counts. Anything else leaves the root's setting as it was, but makes
      // another clip's unset again.
      const bool* b = std::get_if<bool>(&v);
      if (!i->parent) {
        if (b) focus_rect_ = *b;
      } else {
        e.focus_rect = b ? std::optional<bool>(*b) : std::nullopt;
      }
      break;
    }
    case Clip_Property::Width:
    case Clip_Property::Height: {
      const auto b = Local_Bounds(*i);
      if (!b) break;
      const Rect t = Transformed(*b, i->matrix);
      const double now = (p == Clip_Property::Width ? t.x_max - t.x_min : t.y_max - t.y_min) / 20.0;
      // No factor can stretch a zero size, and the division below needs a nonzero one.
      if (now == 0) break;
      // The scale grows by wanted over present size: an unrotated clip 40 px wide at 50 percent,
      // set to 80, goes to 100 percent.
      Read_Transform(e);
      (p == Clip_Property::Width ? e.x_scale : e.y_scale) *= d / now;
      Write_Transform(e);
      break;
    }
    default: break;
  }
  tree_->Touch();
}

// Only the translation is converted to pixels; a to d are ratios without a unit.
std::optional<Matrix> Scripted_Movie::Clip_Matrix(Clip_Id id) {
  Instance* i = Find(id);
  if (!i) return std::nullopt;
  Matrix m = i->matrix;
  m.tx /= 20;
  m.ty /= 20;
  return m;
}

void Scripted_Movie::Set_Clip_Matrix(Clip_Id id, const Matrix& m) {
  Instance* i = Find(id);
  if (!i) return;
  i->matrix = m;
  i->matrix.tx = m.tx * 20;
  i->matrix.ty = m.ty * 20;
  i->script_transformed = true;
  // The kept scales and rotation belong to the old matrix; the next Read_Transform must split the
  // new one.
  entries_[id].transform_known = false;
  tree_->Touch();
}

std::optional<Color_Transform> Scripted_Movie::Clip_Color(Clip_Id id) {
  Instance* i = Find(id);
  if (!i) return std::nullopt;
  return i->color;
}

void Scripted_Movie::Set_Clip_Color(Clip_Id id, const Color_Transform& c) {
  Instance* i = Find(id);
  if (!i) return;
  // This replaces the alpha multiplier too, so _alpha reads the new one from here on.
  i->color = c;
  i->script_transformed = true;
  tree_->Touch();
}

// The point is in stage pixels. With `shape` it is taken into the clip's space and tested against
// the shapes there; otherwise the clip's box on the stage decides, edges included.
bool Scripted_Movie::Hit_Test_Point(Clip_Id id, double x, double y, bool shape) {
  Instance* i = Find(id);
  if (!i) return false;
  const Point stage{x * 20, y * 20};
  if (shape) return Instance_Contains(*i, World(*i).Inverted().Apply(stage), *movie_);
  const auto b = Local_Bounds(*i);
  if (!b) return false;
  const Rect r = Transformed(*b, World(*i));
  return stage.x >= r.x_min && stage.x <= r.x_max && stage.y >= r.y_min && stage.y <= r.y_max;
}

bool Scripted_Movie::Hit_Test(Clip_Id a, Clip_Id b) {
  Instance* x = Find(a);
  Instance* y = Find(b);
  if (!x || !y) return false;
  const auto bx = Local_Bounds(*x), by = Local_Bounds(*y);
  if (!bx || !by) return false;
  const Rect r1 = Transformed(*bx, World(*x)), r2 = Transformed(*by, World(*y));
  // Boxes that only touch count as a hit: x ranges 0..200 and 200..400 meet at 200.
  return r1.x_min <= r2.x_max && r2.x_min <= r1.x_max && r1.y_min <= r2.y_max && r2.y_min <= r1.y_max;
}

std::optional<script::Host_Rect> Scripted_Movie::Bounds(Clip_Id id, Clip_Id space) {
  Instance* i = Find(id);
  Instance* s = Find(space);
  if (!i || !s) return std::nullopt;
  const auto b = Local_Bounds(*i);
  if (!b) return std::nullopt;
  // Out to the stage and back into the other clip's space, so the two need not be related in the
  // tree.
  const Matrix to_space = Matrix::Then(World(*i), World(*s).Inverted());
  const Rect r = Transformed(*b, to_space);
  return script::Host_Rect{r.x_min / 20.0, r.y_min / 20.0, r.x_max / 20.0, r.y_max / 20.0};
}

// x and y are both input and result, in pixels; they stay as they were when the clip isn't found.
void Scripted_Movie::Local_To_Global(Clip_Id id, double& x, double& y) {
  Instance* i = Find(id);
  if (!i) return;
  const Point p = World(*i).Apply({x * 20, y * 20});
  x = p.x / 20;
  y = p.y / 20;
}

void Scripted_Movie::Global_To_Local(Clip_Id id, double& x, double& y) {
  Instance* i = Find(id);
  if (!i) return;
  const Point p = World(*i).Inverted().Apply({x * 20, y * 20});
  x = p.x / 20;
  y = p.y / 20;
}

}  // namespace tivolda::flash

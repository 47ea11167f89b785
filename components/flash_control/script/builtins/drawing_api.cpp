// MovieClip's drawing API (lineStyle, lineGradientStyle, beginFill,
// beginGradientFill, moveTo, lineTo, curveTo, endFill, clear): the
// arguments read as Adobe's player reads them and handed to the host, one
// command a call, with styles in twips.
#include <algorithm>
#include <cmath>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

using Kind = Script_Host::Draw_Command::Kind;

constexpr double kGradientSquare = 1638.4;  // the gradient square's side in pixels

Clip_Id Self(Vm& vm, const Call& call) { return vm.Live_Clip(call.this_object()); }

std::uint8_t Alpha_Byte(double percent) {
  if (std::isnan(percent)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(percent, 0.0, 100.0) * 255 / 100));
}

Rgba Color_Of(double rgb, double alpha_percent) {
  const std::uint32_t c = To_Uint32(rgb);
  return Rgba{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
              Alpha_Byte(alpha_percent)};
}

bool Named(Vm& vm, const Value& v, Text_View name) { return v.is_string() && Equal_Folded(vm.To_String(v), name); }

double Member(Vm& vm, const Value& o, Text_View name) { return vm.To_Number(vm.Get(o, name)); }

// A gradient's matrix as scripts give it: {matrixType: "box", x, y, w, h, r},
// the 3x3 {a, b, d, e, g, h} of Flash MX, or a flash.geom.Matrix; from the
// gradient square to the clip, in twips.
Matrix Gradient_Matrix(Vm& vm, const Value& m) {
  Matrix r;
  if (!m.is_object()) return r;
  if (Named(vm, vm.Get(m, u"matrixType"), u"box")) {
    const double x = Member(vm, m, u"x"), y = Member(vm, m, u"y"), w = Member(vm, m, u"w"),
                 h = Member(vm, m, u"h"), turn = Member(vm, m, u"r");
    r.a = std::cos(turn) * w / kGradientSquare;
    r.b = std::sin(turn) * h / kGradientSquare;
    r.c = -std::sin(turn) * w / kGradientSquare;
    r.d = std::cos(turn) * h / kGradientSquare;
    r.tx = (x + w / 2) * 20;
    r.ty = (y + h / 2) * 20;
  } else if (!vm.Get(m, u"g").is_undefined()) {
    r.a = Member(vm, m, u"a") / kGradientSquare;
    r.b = Member(vm, m, u"b") / kGradientSquare;
    r.c = Member(vm, m, u"d") / kGradientSquare;
    r.d = Member(vm, m, u"e") / kGradientSquare;
    r.tx = Member(vm, m, u"g") * 20;
    r.ty = Member(vm, m, u"h") * 20;
  } else {
    r = Matrix{Member(vm, m, u"a"), Member(vm, m, u"b"), Member(vm, m, u"c"), Member(vm, m, u"d"),
               Member(vm, m, u"tx") * 20, Member(vm, m, u"ty") * 20};
  }
  for (double* v : {&r.a, &r.b, &r.c, &r.d, &r.tx, &r.ty})
    if (!std::isfinite(*v)) *v = 0;
  return r;
}

// (type, colors, alphas, ratios, matrix[, spreadMethod, interpolationMethod, focalPointRatio]) from
// argument `first` on; none when they describe no gradient.
std::optional<Fill_Style> Gradient_Fill(Vm& vm, const Call& call, std::size_t first) {
  if (call.count() < first + 5) return std::nullopt;
  const Value &type = call.arg(first), &colors = call.arg(first + 1), &alphas = call.arg(first + 2),
              &ratios = call.arg(first + 3);
  Fill_Style f;
  if (Named(vm, type, u"linear")) f.kind = Fill_Style::Kind::Linear;
  else if (Named(vm, type, u"radial")) f.kind = Fill_Style::Kind::Radial;
  else return std::nullopt;
  if (!colors.is_object() || !alphas.is_object() || !ratios.is_object()) return std::nullopt;
  const double n = Member(vm, colors, u"length");
  if (!(n >= 1) || Member(vm, alphas, u"length") != n || Member(vm, ratios, u"length") != n) return std::nullopt;
  const auto count = static_cast<std::size_t>(std::min(n, 15.0));
  for (std::size_t i = 0; i < count; ++i) {
    const Text key = Number_To_String(static_cast<double>(i));
    Gradient_Stop stop;
    const double ratio = vm.To_Number(vm.Get(ratios, key));
    stop.ratio = static_cast<std::uint8_t>(std::isnan(ratio) ? 0 : std::clamp(std::lround(ratio), 0L, 255L));
    stop.color = Color_Of(vm.To_Number(vm.Get(colors, key)), vm.To_Number(vm.Get(alphas, key)));
    f.gradient.stops.push_back(stop);
  }
  f.matrix = Gradient_Matrix(vm, call.arg(first + 4));
  const Value& spread = call.arg(first + 5);
  if (Named(vm, spread, u"reflect")) f.gradient.spread = Spread::Reflect;
  else if (Named(vm, spread, u"repeat")) f.gradient.spread = Spread::Repeat;
  if (Named(vm, call.arg(first + 6), u"linearRGB")) f.gradient.interpolation = Interpolation::Linear_Rgb;
  if (call.count() > first + 7 && f.kind == Fill_Style::Kind::Radial) {
    const double focal = vm.To_Number(call.arg(first + 7));
    if (std::isfinite(focal) && focal != 0) {
      f.kind = Fill_Style::Kind::Focal;
      f.gradient.focal = std::clamp(focal, -1.0, 1.0);
    }
  }
  return f;
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit).
std::optional<Line_Style> Line_Of(Vm& vm, const Call& call) {
  if (call.count() == 0 || call.arg(0).is_undefined()) return std::nullopt;
  const double thickness = vm.To_Number(call.arg(0));
  Line_Style l;
  l.width = static_cast<std::uint16_t>(std::isnan(thickness) ? 0 : std::lround(std::clamp(thickness, 0.0, 255.0) * 20));
  l.color = Color_Of(call.count() > 1 ? vm.To_Number(call.arg(1)) : 0, call.count() > 2 ? vm.To_Number(call.arg(2)) : 100);
  l.pixel_hinting = vm.To_Boolean(call.arg(3));
  const Value& scale = call.arg(4);
  l.no_hscale = Named(vm, scale, u"none") || Named(vm, scale, u"horizontal");
  l.no_vscale = Named(vm, scale, u"none") || Named(vm, scale, u"vertical");
  const Value& caps = call.arg(5);
  if (Named(vm, caps, u"none")) l.start_cap = l.end_cap = Cap::None;
  else if (Named(vm, caps, u"square")) l.start_cap = l.end_cap = Cap::Square;
  const Value& joint = call.arg(6);
  if (Named(vm, joint, u"miter")) l.join = Join::Miter;
  else if (Named(vm, joint, u"bevel")) l.join = Join::Bevel;
  if (call.count() > 7) {
    const double limit = vm.To_Number(call.arg(7));
    if (!std::isnan(limit)) l.miter_limit = std::clamp(limit, 1.0, 255.0);
  }
  return l;
}

template <Kind kind>
Value Draw(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  Script_Host::Draw_Command c;
  c.kind = kind;
  switch (kind) {
    case Kind::Move_To:
    case Kind::Line_To:
      if (call.count() < 2) return {};
      c.x = Arg_Number(vm, call, 0);
      c.y = Arg_Number(vm, call, 1);
      break;
    case Kind::Curve_To:
      if (call.count() < 4) return {};
      c.control_x = Arg_Number(vm, call, 0);
      c.control_y = Arg_Number(vm, call, 1);
      c.x = Arg_Number(vm, call, 2);
      c.y = Arg_Number(vm, call, 3);
      break;
    case Kind::Line_Style: c.line = Line_Of(vm, call); break;
    case Kind::Line_Fill:
      c.fill = Gradient_Fill(vm, call, 0);
      if (!c.fill) return {};
      break;
    case Kind::Begin_Fill:
      if (call.count() > 0 && !call.arg(0).is_undefined()) {
        c.fill = Fill_Style{};
        c.fill->color = Color_Of(vm.To_Number(call.arg(0)), call.count() > 1 ? vm.To_Number(call.arg(1)) : 100);
      }
      break;
    case Kind::Clear:
    case Kind::End_Fill: break;
  }
  for (double* v : {&c.x, &c.y, &c.control_x, &c.control_y})
    if (std::isnan(*v)) *v = 0;
  vm.host().Draw(id, c);
  return {};
}

Value Begin_Gradient_Fill(Vm& vm, Call& call) {
  const Clip_Id id = Self(vm, call);
  if (!id) return {};
  Script_Host::Draw_Command c;
  c.kind = Kind::Begin_Fill;
  c.fill = Gradient_Fill(vm, call, 0);
  vm.host().Draw(id, c);
  return {};
}

}  // namespace

void Install_Drawing_Api(Vm& vm, Object* movieclip_proto) {
  const std::uint16_t six = Dont_Enum | Dont_Delete | Only_From_6;
  const std::uint16_t eight = Dont_Enum | Dont_Delete | Only_From_8;
  Install(vm, movieclip_proto,
          {{u"beginFill", Draw<Kind::Begin_Fill>, six},
           {u"beginGradientFill", Begin_Gradient_Fill, six},
           {u"clear", Draw<Kind::Clear>, six},
           {u"curveTo", Draw<Kind::Curve_To>, six},
           {u"endFill", Draw<Kind::End_Fill>, six},
           {u"lineGradientStyle", Draw<Kind::Line_Fill>, eight},
           {u"lineStyle", Draw<Kind::Line_Style>, six},
           {u"lineTo", Draw<Kind::Line_To>, six},
           {u"moveTo", Draw<Kind::Move_To>, six}});
}

}  // namespace tivolda::flash::script

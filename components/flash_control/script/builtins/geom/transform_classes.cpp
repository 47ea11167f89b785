// flash.geom.ColorTransform (native: eight numbers behind accessor
// properties, `rgb` the offsets as one colour) and flash.geom.Transform (a
// clip's matrix and colour transform, its own and with its parents',
// through the host; its bounds on the stage).
#include <array>
#include <cmath>

#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

// Looked up anew on each call and created if absent, so installation and the later constructions
// by name share one package object.
Object* Geom(Vm& vm) { return Flash_Package(vm, u"geom"); }

// Multipliers red, green, blue, alpha, then offsets in the same order.
struct Color_Data : Native_Data {
  // The defaults leave a colour unchanged. Slot i and slot i + 4 belong to the same channel, which
  // the loops below rely on.
  std::array<double, 8> v{1, 1, 1, 1, 0, 0, 0, 0};
};

// The order must match the slots of Color_Data::v and the template indices used at installation,
// since one index picks both the name and the number.
constexpr std::array<const char16_t*, 8> kColorNames = {u"redMultiplier", u"greenMultiplier", u"blueMultiplier",
                                                        u"alphaMultiplier", u"redOffset", u"greenOffset",
                                                        u"blueOffset", u"alphaOffset"};

// Fewer than eight arguments are ignored altogether and leave the defaults; there is no partial
// filling.
Value Color_Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  auto data = std::make_unique<Color_Data>();
  if (call.count() >= 8)
    for (std::size_t i = 0; i < 8; ++i) data->v[i] = vm.To_Number(call.arg(i));
  if (!o || vm.version() < 8) return {};  // the numbers are read, but kept only for version 8 movies
  o->set_native(std::move(data));
  return {};
}

// Gives undefined when the object carries no native, as happens before version 8.
template <std::size_t I>
Value Get_Component(Vm&, Call& call) {
  const Color_Data* d = This_Native<Color_Data>(call);
  return d ? Num(d->v[I]) : Value{};
}

// The else branch stores the raw argument unconverted, and just once: when Find already has the
// name, nothing is written here.
template <std::size_t I>
Value Set_Component(Vm& vm, Call& call) {
  if (Color_Data* d = This_Native<Color_Data>(call)) d->v[I] = vm.To_Number(call.arg(0));
  // Without the native (before version 8) the object keeps the value as its own.
  else if (Object* o = call.this_object(); o && !o->Find(kColorNames[I])) o->Put(kColorNames[I], call.arg(0));
  return {};
}

Value Get_Rgb(Vm&, Call& call) {
  const Color_Data* d = This_Native<Color_Data>(call);
  if (!d) return {};
  // Goes through a 32-bit integer first, so a negative or fractional offset has a defined bit
  // pattern. Offsets 255, 128 and 0 give 0xFF8000, or 16744448.
  const auto bits = [](double v) { return static_cast<std::uint32_t>(To_Int32(v)); };
  return Num(static_cast<std::int32_t>(bits(d->v[4]) << 16 | bits(d->v[5]) << 8 | bits(d->v[6])));
}

Value Set_Rgb(Vm& vm, Call& call) {
  Color_Data* d = This_Native<Color_Data>(call);
  if (!d) return {};
  const std::uint32_t rgb = To_Uint32(vm.To_Number(call.arg(0)));
  // With the colour multipliers at zero, the result is the given colour whatever the source pixel;
  // alpha's multiplier and offset stay as they were. 0x336699 sets the offsets to 51, 102 and 153.
  d->v[0] = d->v[1] = d->v[2] = 0;
  d->v[4] = (rgb >> 16) & 0xFF;
  d->v[5] = (rgb >> 8) & 0xFF;
  d->v[6] = rgb & 0xFF;
  return {};
}

// Combines the two so that the argument's transform applies first and this one after it. This
// object changes in place; an argument without the native changes nothing.
Value Color_Concat(Vm&, Call& call) {
  Color_Data* d = This_Native<Color_Data>(call);
  const Color_Data* other = Native_Of<Color_Data>(call.arg(0));
  if (!d || !other) return {};
  for (std::size_t i = 0; i < 4; ++i) {
    // The offset must be computed before the next line overwrites the multiplier it uses. With
    // multiplier 0.5 and offset 10 here, and 2 and 20 in the other, the offset becomes 10 + 20 *
    // 0.5 = 20 and the multiplier 1.
    d->v[i + 4] += other->v[i + 4] * d->v[i];
    d->v[i] *= other->v[i];
  }
  return {};
}

Value Color_To_String(Vm& vm, Call& call) {
  Text out = u"(";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i) out += u", ";
    out += kColorNames[i];
    out += u'=';
    // Reads by property name and not from the native, so it also shows values that an object
    // without the native holds as its own.
    out += vm.To_String(vm.Get(call.this_value, kColorNames[i]));
  }
  return Value::String(out + u")");
}

// Passes all eight numbers because Color_Ctor ignores a shorter list.
Value New_Color_Transform(Vm& vm, const std::array<double, 8>& v) {
  std::vector<Value> args;
  for (double d : v) args.push_back(Num(d));
  return Construct_Named(vm, Geom(vm), u"ColorTransform", std::move(args));
}

// --- Transform ---

struct Transform_Data : Native_Data {
  // Holds the clip as a script value, not an id; Transform_Clip resolves it again at each use.
  // Trace must visit it because the reference lives outside the object's properties.
  Value clip;
  void Trace(Tracer& t) const override { t.Visit(clip); }
};

// Without a clip argument the object is still made but gets no native, and its accessors then read
// as undefined and ignore writes.
Value Transform_Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || !vm.Clip_Of(call.arg(0)) || vm.version() < 8) return {};  // a native of version 8 movies
  auto data = std::make_unique<Transform_Data>();
  data->clip = call.arg(0);
  o->set_native(std::move(data));
  return {};
}

// Returns 0 both for an object without the native and for a clip that no longer resolves; callers
// treat 0 as "do nothing".
Clip_Id Transform_Clip(Vm& vm, const Call& call) {
  const Transform_Data* d = This_Native<Transform_Data>(call);
  return d ? vm.Clip_Of(d->clip) : 0;
}

// The host's multipliers are in 256ths, so 128 becomes 0.5, while the offsets are whole numbers
// and pass unscaled.
std::array<double, 8> From_Model(const Color_Transform& c) {
  std::array<double, 8> v{};
  for (std::size_t i = 0; i < 4; ++i) {
    v[i] = c.mult[i] / 256.0;
    v[i + 4] = c.add[i];
  }
  return v;
}

// When the host has no matrix for the clip, a default one stands in, so callers need no failure
// case.
Matrix Own_Matrix(Vm& vm, Clip_Id id) { return vm.host().Clip_Matrix(id).value_or(Matrix{}); }
std::array<double, 8> Own_Color(Vm& vm, Clip_Id id) {
  return From_Model(vm.host().Clip_Color(id).value_or(Color_Transform{}));
}

Value New_Matrix(Vm& vm, const Matrix& m) {
  return Construct_Named(vm, Geom(vm), u"Matrix", {Num(m.a), Num(m.b), Num(m.c), Num(m.d), Num(m.tx), Num(m.ty)});
}

// The script gets a fresh object built from plain numbers; changing it does not move the clip
// until it is assigned back.
Value Get_Matrix(Vm& vm, Call& call) {
  const Clip_Id id = Transform_Clip(vm, call);
  return id ? New_Matrix(vm, Own_Matrix(vm, id)) : Value{};
}

// Takes an object of whatever class as long as it has the six properties, unlike Set_Color, which
// wants the ColorTransform native.
Value Set_Matrix(Vm& vm, Call& call) {
  const Clip_Id id = Transform_Clip(vm, call);
  const Value& m = call.arg(0);
  if (!id || !m.is_object()) return {};
  // A matrix lacking any of its six numbers leaves the clip as it was.
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"tx", u"ty"})
    if (vm.Get(m, name).is_undefined()) return {};
  const auto n = [&](const char16_t* name) { return vm.To_Number(vm.Get(m, name)); };
  Matrix out{n(u"a"), n(u"b"), n(u"c"), n(u"d"), n(u"tx"), n(u"ty")};
  // NaN and infinities become 0 before the host sees them, so text that is no number in "tx" puts
  // the clip at 0 on that axis.
  for (double* d : {&out.a, &out.b, &out.c, &out.d, &out.tx, &out.ty})
    if (!std::isfinite(*d)) *d = 0;
  vm.host().Set_Clip_Matrix(id, out);
  return {};
}

Value Get_Concatenated_Matrix(Vm& vm, Call& call) {
  Clip_Id id = Transform_Clip(vm, call);
  if (!id) return {};
  Matrix m;
  // Starts with the clip's own matrix and appends each parent's up to the root, where Parent gives
  // 0. The guard bounds the walk at 10000 levels.
  for (int guard = 0; id && guard < 10000; ++guard, id = vm.host().Parent(id)) m = Matrix::Then(m, Own_Matrix(vm, id));
  return New_Matrix(vm, m);
}

Value Get_Color(Vm& vm, Call& call) {
  const Clip_Id id = Transform_Clip(vm, call);
  return id ? New_Color_Transform(vm, Own_Color(vm, id)) : Value{};
}

// Converts back to the host's form, the inverse of From_Model but with rounding, so a value read
// back may differ: 0.3 * 256 = 76.8 is kept as 76 and reads as 0.296875.
Value Set_Color(Vm& vm, Call& call) {
  const Clip_Id id = Transform_Clip(vm, call);
  const Color_Data* d = Native_Of<Color_Data>(call.arg(0));
  if (!id || !d) return {};
  Color_Transform c;
  const auto fixed = [](double v, double scale) {
    // Rounding is towards minus infinity, so an offset of -0.5 becomes -1, not 0.
    const double r = std::isfinite(v) ? std::floor(v * scale) : 0;  // rounded down, as the player keeps them
    // The clamp comes before the cast because casting a double outside the integer's range is
    // undefined. A multiplier of 200 gives 51200 and is held at 32767.
    return static_cast<std::int32_t>(std::clamp(r, -32768.0, 32767.0));
  };
  for (std::size_t i = 0; i < 4; ++i) {
    c.mult[i] = fixed(d->v[i], 256);
    c.add[i] = fixed(d->v[i + 4], 1);
  }
  vm.host().Set_Clip_Color(id, c);
  return {};
}

Value Get_Concatenated_Color(Vm& vm, Call& call) {
  Clip_Id id = Transform_Clip(vm, call);
  if (!id) return {};
  std::array<double, 8> v{1, 1, 1, 1, 0, 0, 0, 0};
  for (int guard = 0; id && guard < 10000; ++guard, id = vm.host().Parent(id)) {
    const auto p = Own_Color(vm, id);  // the parent's applies after the child's
    for (std::size_t i = 0; i < 4; ++i) {
      // A child with multiplier 0.5 and offset 10 under a parent with 0.5 and 20 gives offset 10 *
      // 0.5 + 20 = 25 and multiplier 0.25.
      v[i + 4] = v[i + 4] * p[i] + p[i + 4];
      v[i] *= p[i];
    }
  }
  return New_Color_Transform(vm, v);
}

Value Get_Pixel_Bounds(Vm& vm, Call& call) {
  const Clip_Id id = Transform_Clip(vm, call);
  if (!id) return {};
  // Measured in the root's coordinates; the host's corners turn into position and size, so x from
  // 10 to 110 gives x 10 and width 100.
  const Host_Rect r = vm.host().Bounds(id, vm.Root_Of(id)).value_or(Host_Rect{});
  return Construct_Named(vm, Geom(vm), u"Rectangle",
                         {Num(r.x_min), Num(r.y_min), Num(r.x_max - r.x_min), Num(r.y_max - r.y_min)});
}

// MovieClip.transform: a new Transform of the clip each time; setting one
// gives the clip its matrix and colour transform.
Value Clip_Transform(Vm& vm, Call& call) {
  if (!vm.Clip_Of(call.this_value)) return {};
  return Construct_Named(vm, Geom(vm), u"Transform", {call.this_value});
}

// Copies the source's own matrix and colour, not those combined with its parents. Both clips must
// resolve, or neither value is set.
Value Set_Clip_Transform(Vm& vm, Call& call) {
  const Clip_Id id = vm.Clip_Of(call.this_value);
  const Transform_Data* d = Native_Of<Transform_Data>(call.arg(0));
  const Clip_Id from = d ? vm.Clip_Of(d->clip) : 0;
  if (!id || !from) return {};
  vm.host().Set_Clip_Matrix(id, Own_Matrix(vm, from));
  // Passes the host's integer form straight on, which avoids the trip through doubles and its
  // rounding.
  vm.host().Set_Clip_Color(id, vm.host().Clip_Color(from).value_or(Color_Transform{}));
  return {};
}

}  // namespace

void Install_Transform_Classes(Vm& vm) {
  const Class_Parts color = Library_Class(vm, Geom(vm), u"ColorTransform", Color_Ctor, nullptr, 0);
  // Each template index must be the name's position in kColorNames. The properties live on the
  // prototype, and the native of the object they are called on supplies the numbers.
  Install_Accessors(vm, color.proto,
                    {{u"redMultiplier", Get_Component<0>, Set_Component<0>, 0},
                     {u"greenMultiplier", Get_Component<1>, Set_Component<1>, 0},
                     {u"blueMultiplier", Get_Component<2>, Set_Component<2>, 0},
                     {u"alphaMultiplier", Get_Component<3>, Set_Component<3>, 0},
                     {u"redOffset", Get_Component<4>, Set_Component<4>, 0},
                     {u"greenOffset", Get_Component<5>, Set_Component<5>, 0},
                     {u"blueOffset", Get_Component<6>, Set_Component<6>, 0},
                     {u"alphaOffset", Get_Component<7>, Set_Component<7>, 0},
                     {u"rgb", Get_Rgb, Set_Rgb, 0}});
  Install_Flagged(vm, color.proto, Only_From_8, {{u"concat", Color_Concat}});
  Install_Scripted(vm, color.proto, 0, {{u"toString", Color_To_String}});

  const Class_Parts transform = Library_Class(vm, Geom(vm), u"Transform", Transform_Ctor, nullptr, 0);
  // A null setter marks the properties that are computed from the parents or the stage and cannot
  // be assigned.
  Install_Accessors(vm, transform.proto,
                    {{u"matrix", Get_Matrix, Set_Matrix, 0},
                     {u"concatenatedMatrix", Get_Concatenated_Matrix, nullptr, 0},
                     {u"colorTransform", Get_Color, Set_Color, 0},
                     {u"concatenatedColorTransform", Get_Concatenated_Color, nullptr, 0},
                     {u"pixelBounds", Get_Pixel_Bounds, nullptr, 0}});
  if (Object* clip = vm.realm().movieclip_proto)
    Install_Accessors(vm, clip, {{u"transform", Clip_Transform, Set_Clip_Transform, Dont_Enum | Dont_Delete | Only_From_8}});
}

}  // namespace tivolda::flash::script

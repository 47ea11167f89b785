// flash.display.BitmapData: a picture of up to 2880 pixels a side, kept
// premultiplied as every picture of the engine (so a pixel of low alpha
// reads back as Adobe's player gives it). Pixels are read and written by
// script (getPixel, setPixel, fillRect, copyPixels, floodFill, noise,
// colorTransform, scroll...), clips are drawn in by the host. noise()
// takes its randomness from a generator of our own seeded by its argument,
// so a seed always gives the same picture. A disposed picture answers -1.
#include <algorithm>
#include <cmath>

#include "bitmap_pixels.hpp"
#include "display_objects.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;
using namespace bitmap;

Value Make(Vm& vm, Call& call) {
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  if (vm.version() < 8) return {};
  const double w = vm.To_Number(call.arg(0)), h = vm.To_Number(call.arg(1));
  if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) return {};
  auto d = std::make_unique<Bitmap_Data>();
  d->transparent = call.count() < 3 || vm.To_Boolean(call.arg(2));
  const std::uint32_t fill = call.count() < 4 ? 0xFFFFFFFFu : Arg_Color(vm, call, 3);
  d->pixels = std::make_shared<Bitmap>();
  d->pixels->width = static_cast<int>(w);
  d->pixels->height = static_cast<int>(h);
  d->pixels->pixels.assign(static_cast<std::size_t>(d->pixels->width) * static_cast<std::size_t>(d->pixels->height),
                           Stored(*d, fill));
  d->pixels->opaque = !d->transparent;
  Object* o = vm.New_Object(proto.is_object() ? proto.object() : vm.realm().object_proto);
  o->Put(u"__constructor__", Value::Of(call.callee), Dont_Enum);
  o->set_native(std::move(d));
  return Value::Of(o);
}

Value Ctor(Vm&, Call&) { return {}; }

Value Width(Vm&, Call& call) {
  const Bitmap_Data* d = This_Native<Bitmap_Data>(call);
  if (!d) return {};
  return Num(d->pixels ? d->pixels->width : -1);
}
Value Height(Vm&, Call& call) {
  const Bitmap_Data* d = This_Native<Bitmap_Data>(call);
  if (!d) return {};
  return Num(d->pixels ? d->pixels->height : -1);
}
Value Transparent(Vm&, Call& call) {
  const Bitmap_Data* d = This_Native<Bitmap_Data>(call);
  if (!d) return {};
  return d->pixels ? Value::Boolean(d->transparent) : Num(-1);
}
Value Rectangle(Vm& vm, Call& call) {
  const Bitmap_Data* d = This_Native<Bitmap_Data>(call);
  if (!d) return {};
  if (!d->pixels) return Num(-1);
  const Value geom = vm.Get(Value::Of(vm.realm().global), u"flash");
  const Value ctor = vm.Get(vm.Get(geom, u"geom"), u"Rectangle");
  if (!ctor.is_object() || !ctor.object()->callable()) return Num(-1);
  return vm.Construct(ctor, {Num(0), Num(0), Num(d->pixels->width), Num(d->pixels->height)});
}

Value Get_Pixel(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return Num(-1);
  const double x = std::floor(Arg_Number(vm, call, 0)), y = std::floor(Arg_Number(vm, call, 1));
  if (!Inside(*d->pixels, x, y)) return Num(0);
  const std::uint32_t p = Unpremultiply(At(*d->pixels, static_cast<int>(x), static_cast<int>(y)));
  return Num(Native_Id(call) == 32 ? static_cast<double>(static_cast<std::int32_t>(p)) : static_cast<double>(p & 0xFFFFFF));
}

Value Set_Pixel(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  const double x = std::floor(Arg_Number(vm, call, 0)), y = std::floor(Arg_Number(vm, call, 1));
  if (!Inside(*d->pixels, x, y)) return {};
  std::uint32_t& p = At(*d->pixels, static_cast<int>(x), static_cast<int>(y));
  std::uint32_t argb = Arg_Color(vm, call, 2);
  if (Native_Id(call) != 32) argb = (Unpremultiply(p) & 0xFF000000u) | (argb & 0xFFFFFF);
  p = Stored(*d, argb);
  return {};
}

Value Fill_Rect(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  const Area a = Area_Of(vm, call.arg(0), *d->pixels);
  const std::uint32_t c = Stored(*d, Arg_Color(vm, call, 1));
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) At(*d->pixels, x, y) = c;
  return {};
}

// src over dst, both premultiplied.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t ia = 255 - (src >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t s = (src >> shift) & 0xFF, t = (dst >> shift) & 0xFF;
    out |= std::min<std::uint32_t>(255, s + (t * ia + 127) / 255) << shift;
  }
  return out;
}

Value Copy_Pixels(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  const Bitmap_Data* src = Native_Of<Bitmap_Data>(call.arg(0));
  if (!d || !src || !src->pixels || !call.arg(1).is_object() || !call.arg(2).is_object()) return {};
  const Bitmap& s = *src->pixels;
  const Area from = Area_Of(vm, call.arg(1), s);
  const double px = std::floor(Field(vm, call.arg(2), u"x")), py = std::floor(Field(vm, call.arg(2), u"y"));
  if (!std::isfinite(px) || !std::isfinite(py)) return {};
  // Where the rectangle asked for starts, before it was cut to the source.
  const double rx = std::floor(Field(vm, call.arg(1), u"x")), ry = std::floor(Field(vm, call.arg(1), u"y"));
  const bool merge = call.count() > 5 && vm.To_Boolean(call.arg(5));
  const Bitmap copy = s;  // the source may be this picture
  for (int y = from.y; y < from.y + from.h; ++y)
    for (int x = from.x; x < from.x + from.w; ++x) {
      const double tx = px + (x - rx), ty = py + (y - ry);
      if (!Inside(*d->pixels, tx, ty)) continue;
      std::uint32_t& t = At(*d->pixels, static_cast<int>(tx), static_cast<int>(ty));
      const std::uint32_t p = copy.at(x, y);
      t = merge && d->transparent ? Over(p, t) : (d->transparent ? p : (p | 0xFF000000u));
    }
  return {};
}

Value Flood_Fill(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  Bitmap& b = *d->pixels;
  const double fx = std::floor(Arg_Number(vm, call, 0)), fy = std::floor(Arg_Number(vm, call, 1));
  if (!Inside(b, fx, fy)) return {};
  const std::uint32_t c = Stored(*d, Arg_Color(vm, call, 2));
  const std::uint32_t old = At(b, static_cast<int>(fx), static_cast<int>(fy));
  if (old == c) return {};
  std::vector<std::pair<int, int>> todo{{static_cast<int>(fx), static_cast<int>(fy)}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= b.width || y >= b.height || At(b, x, y) != old) continue;
    At(b, x, y) = c;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return {};
}

// noise(seed, low, high, channels, grayscale): a generator of our own.
Value Noise(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  std::uint32_t state = To_Uint32(Arg_Number(vm, call, 0)) * 2654435761u + 1;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const int low = call.count() > 1 ? std::clamp(Arg_Int(vm, call, 1), 0, 255) : 0;
  const int high = call.count() > 2 ? std::clamp(Arg_Int(vm, call, 2), 0, 255) : 255;
  const std::uint32_t channels = call.count() > 3 ? To_Uint32(Arg_Number(vm, call, 3)) : 7;
  const bool gray = call.count() > 4 && vm.To_Boolean(call.arg(4));
  const int span = std::max(0, high - low) + 1;
  const auto value = [&] { return static_cast<std::uint32_t>(low + static_cast<int>(next() % static_cast<std::uint32_t>(span))); };
  for (std::uint32_t& p : d->pixels->pixels) {
    std::uint32_t r = 0, g = 0, b = 0, a = 255;
    if (gray) {
      r = g = b = value();
    } else {
      if (channels & 1) r = value();
      if (channels & 2) g = value();
      if (channels & 4) b = value();
    }
    if (channels & 8) a = value();
    p = Stored(*d, a << 24 | r << 16 | g << 8 | b);
  }
  return {};
}

// colorTransform(rect, colorTransform): the object's eight fields.
Value Apply_Color_Transform(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d || !call.arg(1).is_object()) return {};
  const Area a = Area_Of(vm, call.arg(0), *d->pixels);
  double m[4], o[4];
  const char16_t* names[8] = {u"redMultiplier", u"greenMultiplier", u"blueMultiplier", u"alphaMultiplier",
                              u"redOffset",     u"greenOffset",     u"blueOffset",     u"alphaOffset"};
  for (int i = 0; i < 4; ++i) {
    m[i] = Field(vm, call.arg(1), names[i]);
    o[i] = Field(vm, call.arg(1), names[i + 4]);
    if (!std::isfinite(m[i])) m[i] = 0;
    if (!std::isfinite(o[i])) o[i] = 0;
  }
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) {
      std::uint32_t& p = At(*d->pixels, x, y);
      const std::uint32_t c = Unpremultiply(p);
      const int shifts[4] = {16, 8, 0, 24};
      std::uint32_t out = 0;
      for (int i = 0; i < 4; ++i) {
        const double v = ((c >> shifts[i]) & 0xFF) * m[i] + o[i];
        out |= static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << shifts[i];
      }
      p = Stored(*d, out);
    }
  return {};
}

Value Scroll(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  const int dx = Arg_Int(vm, call, 0), dy = Arg_Int(vm, call, 1);
  Bitmap& b = *d->pixels;
  const Bitmap copy = b;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const long long sx = static_cast<long long>(x) - dx, sy = static_cast<long long>(y) - dy;
      if (sx >= 0 && sy >= 0 && sx < b.width && sy < b.height) At(b, x, y) = copy.at(static_cast<int>(sx), static_cast<int>(sy));
    }
  return {};
}

Value Clone(Vm& vm, Call& call) {
  const Bitmap_Data* d = Live(call);
  if (!d) return {};
  const Value made = Construct_Named(vm, Flash_Package(vm, u"display"), u"BitmapData",
                                     {Num(d->pixels->width), Num(d->pixels->height), Value::Boolean(d->transparent)});
  if (Bitmap_Data* copy = Native_Of<Bitmap_Data>(made)) *copy->pixels = *d->pixels;
  return made;
}

Value Dispose(Vm&, Call& call) {
  if (Bitmap_Data* d = This_Native<Bitmap_Data>(call)) d->pixels.reset();
  return {};
}

Matrix Matrix_Arg(Vm& vm, const Value& m) {
  if (!m.is_object()) return {};
  Matrix out{Field(vm, m, u"a"), Field(vm, m, u"b"), Field(vm, m, u"c"), Field(vm, m, u"d"), Field(vm, m, u"tx"),
             Field(vm, m, u"ty")};
  for (double* v : {&out.a, &out.b, &out.c, &out.d, &out.tx, &out.ty})
    if (!std::isfinite(*v)) *v = 0;
  return out;
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing): a
// clip through the host, another picture here (nearest pixel).
Value Draw(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  const Matrix m = Matrix_Arg(vm, call.arg(1));
  std::optional<Host_Rect> clip;
  if (call.arg(4).is_object()) {
    const double x = Field(vm, call.arg(4), u"x"), y = Field(vm, call.arg(4), u"y");
    clip = Host_Rect{x, y, x + Field(vm, call.arg(4), u"width"), y + Field(vm, call.arg(4), u"height")};
  }
  if (const Clip_Id id = vm.Clip_Of(call.arg(0))) {
    Color_Transform color;
    if (call.arg(2).is_object()) {
      const char16_t* names[8] = {u"redMultiplier", u"greenMultiplier", u"blueMultiplier", u"alphaMultiplier",
                                  u"redOffset",     u"greenOffset",     u"blueOffset",     u"alphaOffset"};
      for (int i = 0; i < 4; ++i) {
        const double mult = Field(vm, call.arg(2), names[i]), add = Field(vm, call.arg(2), names[i + 4]);
        color.mult[i] = std::isfinite(mult) ? static_cast<std::int32_t>(std::clamp(mult * 256, -65536.0, 65536.0)) : 0;
        color.add[i] = std::isfinite(add) ? static_cast<std::int32_t>(std::clamp(add, -65536.0, 65536.0)) : 0;
      }
    }
    vm.host().Draw_Clip(id, *d->pixels, m, color, clip, vm.To_Boolean(call.arg(5)));
    if (!d->transparent)
      for (std::uint32_t& p : d->pixels->pixels) p |= 0xFF000000u;
    return {};
  }
  const Bitmap_Data* src = Native_Of<Bitmap_Data>(call.arg(0));
  if (!src || !src->pixels) return {};
  const Bitmap from = *src->pixels;
  const Matrix inverse = m.Inverted();
  Bitmap& b = *d->pixels;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (clip && !(x >= clip->x_min && x < clip->x_max && y >= clip->y_min && y < clip->y_max)) continue;
      const flash::Point p = inverse.Apply({x + 0.5, y + 0.5});
      const double sx = std::floor(p.x), sy = std::floor(p.y);
      if (!Inside(from, sx, sy)) continue;
      std::uint32_t& t = At(b, x, y);
      t = Over(from.at(static_cast<int>(sx), static_cast<int>(sy)), t);
      if (!d->transparent) t |= 0xFF000000u;
    }
  return {};
}

Value Hit_Test_Point(Vm& vm, Call& call) {
  const Bitmap_Data* d = Live(call);
  if (!d) return {};
  // hitTest(firstPoint, alphaThreshold, secondObject as a point)
  const double ox = Field(vm, call.arg(0), u"x"), oy = Field(vm, call.arg(0), u"y");
  const double threshold = call.count() > 1 ? Arg_Number(vm, call, 1) : 0;
  const Value& other = call.arg(2);
  if (!other.is_object() || Native_Of<Bitmap_Data>(other)) return Value::Boolean(false);
  const double x = std::floor(Field(vm, other, u"x") - ox), y = std::floor(Field(vm, other, u"y") - oy);
  if (!Inside(*d->pixels, x, y)) return Value::Boolean(false);
  return Value::Boolean((At(*d->pixels, static_cast<int>(x), static_cast<int>(y)) >> 24) >= threshold);
}

Value Get_Color_Bounds_Rect(Vm& vm, Call& call) {
  const Bitmap_Data* d = Live(call);
  if (!d) return {};
  const std::uint32_t mask = Arg_Color(vm, call, 0), color = Arg_Color(vm, call, 1);
  const bool find = call.count() < 3 || vm.To_Boolean(call.arg(2));
  const Bitmap& b = *d->pixels;
  int x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const bool match = (Unpremultiply(b.at(x, y)) & mask) == (color & mask);
      if (match != find) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  Object* geom = Flash_Package(vm, u"geom");
  if (x1 < 0) return Construct_Named(vm, geom, u"Rectangle", {Num(0), Num(0), Num(0), Num(0)});
  return Construct_Named(vm, geom, u"Rectangle", {Num(x0), Num(y0), Num(x1 - x0 + 1), Num(y1 - y0 + 1)});
}

// BitmapData.loadBitmap(linkage name): a copy of an exported bitmap.
Value Load_Bitmap(Vm& vm, Call& call) {
  const auto bitmap = vm.host().Exported_Bitmap(Arg_String(vm, call, 0));
  if (!bitmap || !Bitmap::Fits(bitmap->width, bitmap->height)) return {};
  const Value made = Construct_Named(vm, Flash_Package(vm, u"display"), u"BitmapData",
                                     {Num(bitmap->width), Num(bitmap->height), Value::Boolean(!bitmap->opaque)});
  if (Bitmap_Data* d = Native_Of<Bitmap_Data>(made)) *d->pixels = *bitmap;
  return made;
}

}  // namespace

std::shared_ptr<Bitmap> Bitmap_Of(const Value& v) {
  using bitmap::Bitmap_Data;
  const Bitmap_Data* d = Native_Of<Bitmap_Data>(v);
  return d ? d->pixels : nullptr;
}

void Install_Bitmap_Data_Class(Vm& vm) {
  const Class_Parts c = Library_Class(vm, Flash_Package(vm, u"display"), u"BitmapData", Ctor, nullptr, 0);
  c.ctor->function()->construct = Make;
  Install_Accessors(vm, c.proto,
                    {{u"width", Width, nullptr, 0},
                     {u"height", Height, nullptr, 0},
                     {u"transparent", Transparent, nullptr, 0},
                     {u"rectangle", Rectangle, nullptr, 0}});
  Install_Flagged(vm, c.proto, 0,
                  {{u"clone", Clone},
                   {u"colorTransform", Apply_Color_Transform},
                   {u"copyPixels", Copy_Pixels},
                   {u"dispose", Dispose},
                   {u"draw", Draw},
                   {u"fillRect", Fill_Rect},
                   {u"floodFill", Flood_Fill},
                   {u"getColorBoundsRect", Get_Color_Bounds_Rect},
                   {u"getPixel", Get_Pixel},
                   {u"getPixel32", Get_Pixel, Dont_Enum | Dont_Delete, 32},
                   {u"hitTest", Hit_Test_Point},
                   {u"noise", Noise},
                   {u"scroll", Scroll},
                   {u"setPixel", Set_Pixel},
                   {u"setPixel32", Set_Pixel, Dont_Enum | Dont_Delete, 32}});
  Install_Flagged(vm, c.ctor, 0, {{u"loadBitmap", Load_Bitmap}});
  Install_Effects(vm, c.proto);
}

}  // namespace tivolda::flash::script

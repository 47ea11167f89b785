// BitmapData's channel and effect methods: copyChannel, merge, threshold,
// paletteMap, compare, pixelDissolve, perlinNoise, applyFilter (the pixels
// copied: filters are drawn by the display, not into pictures),
// generateFilterRect. Channels work on straight (not premultiplied)
// colours; the random ones take a generator of our own seeded by their
// argument, so a seed always gives the same picture.
#include <array>

#include "bitmap_pixels.hpp"

namespace tivolda::flash::script::bitmap {

namespace {

using namespace as;

constexpr int kShift[4] = {16, 8, 0, 24};  // red, green, blue, alpha: channel bits 1, 2, 4, 8

int Channel_Index(std::uint32_t bit) {
  for (int i = 0; i < 4; ++i)
    if (bit == (1u << i)) return i;
  return -1;
}

// The source picture, the rectangle of it asked for (cut) and where it lands.
struct Copy_Job {
  Bitmap_Data* dest = nullptr;
  Bitmap source;  // a copy: the source may be the destination
  Area from;
  double rx = 0, ry = 0, px = 0, py = 0;
  bool ok = false;
};

Copy_Job Job(Vm& vm, const Call& call) {
  Copy_Job j;
  j.dest = Live(call);
  const Bitmap_Data* src = Native_Of<Bitmap_Data>(call.arg(0));
  if (!j.dest || !src || !src->pixels || !call.arg(1).is_object() || !call.arg(2).is_object()) return j;
  j.source = *src->pixels;
  j.from = Area_Of(vm, call.arg(1), j.source);
  j.rx = std::floor(Field(vm, call.arg(1), u"x"));
  j.ry = std::floor(Field(vm, call.arg(1), u"y"));
  j.px = std::floor(Field(vm, call.arg(2), u"x"));
  j.py = std::floor(Field(vm, call.arg(2), u"y"));
  j.ok = std::isfinite(j.px) && std::isfinite(j.py) && std::isfinite(j.rx) && std::isfinite(j.ry);
  return j;
}

// Calls `each(source pixel, destination pixel)` with both straight; the result is stored.
template <class Each>
void For_Each_Pixel(Copy_Job& j, Each each) {
  if (!j.ok) return;
  Bitmap& d = *j.dest->pixels;
  for (int y = j.from.y; y < j.from.y + j.from.h; ++y)
    for (int x = j.from.x; x < j.from.x + j.from.w; ++x) {
      const double tx = j.px + (x - j.rx), ty = j.py + (y - j.ry);
      if (!Inside(d, tx, ty)) continue;
      std::uint32_t& t = At(d, static_cast<int>(tx), static_cast<int>(ty));
      t = Stored(*j.dest, each(Unpremultiply(j.source.at(x, y)), Unpremultiply(t)));
    }
}

std::uint32_t Channel(std::uint32_t argb, int i) { return (argb >> kShift[i]) & 0xFF; }
std::uint32_t With_Channel(std::uint32_t argb, int i, std::uint32_t v) {
  return (argb & ~(0xFFu << kShift[i])) | (v & 0xFF) << kShift[i];
}

Value Copy_Channel(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  const int from = Channel_Index(To_Uint32(Arg_Number(vm, call, 3)));
  const int to = Channel_Index(To_Uint32(Arg_Number(vm, call, 4)));
  if (from < 0 || to < 0) return {};
  For_Each_Pixel(j, [&](std::uint32_t s, std::uint32_t d) { return With_Channel(d, to, Channel(s, from)); });
  return {};
}

Value Merge(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  std::array<std::uint32_t, 4> mult{};
  for (int i = 0; i < 4; ++i) mult[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(std::clamp(Arg_Int(vm, call, 3 + static_cast<std::size_t>(i)), 0, 256));
  For_Each_Pixel(j, [&](std::uint32_t s, std::uint32_t d) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t m = mult[static_cast<std::size_t>(i)];
      out = With_Channel(out, i, (Channel(s, i) * m + Channel(d, i) * (256 - m)) / 256);
    }
    return out;
  });
  return {};
}

bool Compare(Text_View op, std::uint32_t a, std::uint32_t b) {
  if (op == u"<") return a < b;
  if (op == u"<=") return a <= b;
  if (op == u">") return a > b;
  if (op == u">=") return a >= b;
  if (op == u"==") return a == b;
  if (op == u"!=") return a != b;
  return false;
}

// threshold(source, rect, point, operation, threshold, color, mask, copySource): the pixels that pass.
Value Threshold(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  if (!j.ok) return Num(0);
  const Text op = Arg_String(vm, call, 3);
  const std::uint32_t threshold = To_Uint32(Arg_Number(vm, call, 4));
  const std::uint32_t color = call.count() > 5 ? To_Uint32(Arg_Number(vm, call, 5)) : 0;
  const std::uint32_t mask = call.count() > 6 ? To_Uint32(Arg_Number(vm, call, 6)) : 0xFFFFFFFFu;
  const bool copy = call.count() > 7 && vm.To_Boolean(call.arg(7));
  double passed = 0;
  For_Each_Pixel(j, [&](std::uint32_t s, std::uint32_t d) {
    if (Compare(op, s & mask, threshold & mask)) {
      ++passed;
      return color;
    }
    return copy ? s : d;
  });
  return Num(passed);
}

// paletteMap(source, rect, point, red, green, blue, alpha): each channel looks up its
// array of 256 colours (a channel without one keeps its value); the lookups are added.
Value Palette_Map(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  std::array<std::optional<std::array<std::uint32_t, 256>>, 4> tables;
  for (int i = 0; i < 4; ++i) {
    const Value& a = call.arg(3 + static_cast<std::size_t>(i));
    if (!a.is_object() || a.object()->kind() != Object::Kind::Array) continue;
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t k = 0; k < 256; ++k) t[k] = To_Uint32(vm.To_Number(vm.Get(a, Number_To_String(k))));
    tables[static_cast<std::size_t>(i)] = t;
  }
  For_Each_Pixel(j, [&](std::uint32_t s, std::uint32_t) {
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const auto& t = tables[static_cast<std::size_t>(i)];
      out += t ? (*t)[Channel(s, i)] : Channel(s, i) << kShift[i];
    }
    return out;
  });
  return {};
}

// applyFilter: the pixels land unfiltered.
Value Apply_Filter(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  For_Each_Pixel(j, [](std::uint32_t s, std::uint32_t) { return s; });
  return Num(0);
}

Value Generate_Filter_Rect(Vm& vm, Call& call) {
  if (!Live(call) || !call.arg(0).is_object()) return {};
  const Value& r = call.arg(0);
  return Construct_Named(vm, Flash_Package(vm, u"geom"), u"Rectangle",
                         {vm.Get(r, u"x"), vm.Get(r, u"y"), vm.Get(r, u"width"), vm.Get(r, u"height")});
}

// compare(other): 0 when alike, -3 / -4 when the widths / heights differ,
// else a picture of the differences.
Value Compare_Pictures(Vm& vm, Call& call) {
  const Bitmap_Data* a = Live(call);
  const Bitmap_Data* b = Native_Of<Bitmap_Data>(call.arg(0));
  if (!a || !b || !b->pixels) return Num(-2);
  const Bitmap& p = *a->pixels;
  const Bitmap& q = *b->pixels;
  if (p.width != q.width) return Num(-3);
  if (p.height != q.height) return Num(-4);
  if (p.pixels == q.pixels) return Num(0);
  const Value made = Construct_Named(vm, Flash_Package(vm, u"display"), u"BitmapData",
                                     {Num(p.width), Num(p.height), Value::Boolean(true), Num(0)});
  Bitmap_Data* out = Native_Of<Bitmap_Data>(made);
  if (!out) return {};
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint32_t x = Unpremultiply(p.pixels[i]), y = Unpremultiply(q.pixels[i]);
    if (x == y) continue;
    std::uint32_t d;
    if ((x & 0xFFFFFF) != (y & 0xFFFFFF)) {
      d = 0xFF000000u;
      for (int c = 0; c < 3; ++c) d = With_Channel(d, c, (Channel(x, c) - Channel(y, c)) & 0xFF);
    } else {
      d = ((Channel(x, 3) - Channel(y, 3)) & 0xFF) << 24 | 0xFFFFFF;
    }
    out->pixels->pixels[i] = Premultiply(d);
  }
  return made;
}

std::uint32_t Next(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// pixelDissolve(source, rect, point, seed, count, fill): `count` pixels of
// the rectangle copied (or filled, when the source is this picture); the next seed.
Value Pixel_Dissolve(Vm& vm, Call& call) {
  Copy_Job j = Job(vm, call);
  if (!j.ok || j.from.w <= 0 || j.from.h <= 0) return Num(0);
  std::uint32_t state = To_Uint32(Arg_Number(vm, call, 3)) | 1;
  const double total = static_cast<double>(j.from.w) * j.from.h;
  const double count = std::clamp(std::floor(Arg_Number(vm, call, 4)), 0.0, total);
  const std::uint32_t fill = Stored(*j.dest, To_Uint32(Arg_Number(vm, call, 5)));
  const bool same = Native_Of<Bitmap_Data>(call.arg(0)) == j.dest;
  Bitmap& d = *j.dest->pixels;
  for (double n = 0; n < count; ++n) {
    const auto k = static_cast<std::uint32_t>(Next(state) % static_cast<std::uint32_t>(total));
    const int x = j.from.x + static_cast<int>(k % static_cast<std::uint32_t>(j.from.w));
    const int y = j.from.y + static_cast<int>(k / static_cast<std::uint32_t>(j.from.w));
    const double tx = j.px + (x - j.rx), ty = j.py + (y - j.ry);
    if (Inside(d, tx, ty)) At(d, static_cast<int>(tx), static_cast<int>(ty)) = same ? fill : j.source.at(x, y);
  }
  return Num(static_cast<double>(state));
}

// perlinNoise(baseX, baseY, octaves, seed, stitch, fractal, channels, gray): smooth
// value noise of our own, octave by octave.
Value Perlin_Noise(Vm& vm, Call& call) {
  Bitmap_Data* d = Live(call);
  if (!d) return {};
  const double base_x = std::max(1.0, std::fabs(Arg_Number(vm, call, 0)));
  const double base_y = std::max(1.0, std::fabs(Arg_Number(vm, call, 1)));
  const int octaves = std::clamp(Arg_Int(vm, call, 2), 1, 8);
  const std::uint32_t seed = To_Uint32(Arg_Number(vm, call, 3));
  const bool fractal = vm.To_Boolean(call.arg(5));
  const std::uint32_t channels = call.count() > 6 ? To_Uint32(Arg_Number(vm, call, 6)) : 7;
  const bool gray = call.count() > 7 && vm.To_Boolean(call.arg(7));
  const auto lattice = [seed](int channel, int octave, std::int64_t x, std::int64_t y) {
    std::uint32_t h = seed * 2654435761u ^ static_cast<std::uint32_t>(x * 73856093) ^
                      static_cast<std::uint32_t>(y * 19349663) ^ static_cast<std::uint32_t>(channel * 83492791 + octave * 2971215073u);
    Next(h);
    Next(h);
    return (h & 0xFFFF) / 65535.0;
  };
  const auto noise = [&](int channel, double x, double y) {
    double sum = 0, weight = 0, amplitude = 1, fx = 1 / base_x, fy = 1 / base_y;
    for (int o = 0; o < octaves; ++o) {
      const double u = x * fx, v = y * fy;
      const auto x0 = static_cast<std::int64_t>(std::floor(u)), y0 = static_cast<std::int64_t>(std::floor(v));
      const double tx = u - x0, ty = v - y0;
      const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
      const double top = lattice(channel, o, x0, y0) * (1 - sx) + lattice(channel, o, x0 + 1, y0) * sx;
      const double bottom = lattice(channel, o, x0, y0 + 1) * (1 - sx) + lattice(channel, o, x0 + 1, y0 + 1) * sx;
      const double n = top * (1 - sy) + bottom * sy;
      sum += amplitude * (fractal ? n : std::fabs(n * 2 - 1));
      weight += amplitude;
      amplitude /= 2, fx *= 2, fy *= 2;
    }
    return static_cast<std::uint32_t>(std::clamp(sum / weight * 255, 0.0, 255.0));
  };
  Bitmap& b = *d->pixels;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t argb = 0xFF000000u;
      if (gray) {
        const std::uint32_t g = noise(0, x, y);
        argb |= g << 16 | g << 8 | g;
      } else {
        for (int c = 0; c < 3; ++c)
          if (channels & (1u << c)) argb = With_Channel(argb, c, noise(c, x, y));
      }
      if (channels & 8) argb = With_Channel(argb, 3, noise(3, x, y));
      At(b, x, y) = Stored(*d, argb);
    }
  return {};
}

}  // namespace

void Install_Effects(Vm& vm, Object* proto) {
  Install_Flagged(vm, proto, 0,
                  {{u"applyFilter", Apply_Filter},
                   {u"compare", Compare_Pictures},
                   {u"copyChannel", Copy_Channel},
                   {u"generateFilterRect", Generate_Filter_Rect},
                   {u"merge", Merge},
                   {u"paletteMap", Palette_Map},
                   {u"perlinNoise", Perlin_Noise},
                   {u"pixelDissolve", Pixel_Dissolve},
                   {u"threshold", Threshold}});
}

}  // namespace tivolda::flash::script::bitmap

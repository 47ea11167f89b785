// Writes one small movie for each group of what the engine draws (shapes,
// gradients and bitmap fills, bitmaps, morphs, masks, effects, text,
// buttons, timelines) into a folder, for flashrun to draw the pictures of
// the documentation and for the test run to play.
//   flash_group_movies FOLDER
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "swf_writer.hpp"

namespace {

using namespace tivolda::swf::testing;

constexpr double kPi = 3.14159265358979323846;

Color Hex(std::uint32_t rgb, std::uint8_t a = 255) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), a};
}

Line_Desc Line(double width, std::uint32_t rgb, std::uint8_t start_cap = 0, std::uint8_t end_cap = 0,
               std::uint8_t join = 0) {
  Line_Desc l;
  l.width = width;
  l.color = Hex(rgb);
  l.start_cap = start_cap;
  l.end_cap = end_cap;
  l.join = join;
  l.miter = 4;
  return l;
}

Place_Desc At(std::uint16_t depth, std::uint16_t id, double x, double y, double sx = 1, double sy = 1) {
  Place_Desc p;
  p.depth = depth;
  p.character = id;
  p.matrix = Matrix_Desc::Scale(sx, sy, x, y);
  return p;
}

// A star of five points, clockwise on screen.
void Star(Shape_Desc& s, double cx, double cy, double outer, double inner, unsigned fill, unsigned line = 0) {
  for (int i = 0; i <= 10; ++i) {
    const double r = i % 2 ? inner : outer, a = -kPi / 2 + kPi * (i % 10) / 5;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      s.Style(0, fill, line, std::make_pair(x, y));
    } else {
      s.Line_To(x, y);
    }
  }
}

std::vector<std::uint8_t> Shapes() {
  Swf_Writer w(480, 180, 12);
  w.Background({245, 245, 240});
  Shape_Desc curves;  // circles of curves, and one fill's overlapping sub-paths: the part both cover is empty
  const unsigned blue = curves.Add_Fill(Fill_Desc::Solid(Hex(0x2E6FC8)));
  curves.Circle(60, 60, 45, blue).Circle(100, 100, 45, blue);
  Star(curves, 60, 140, 30, 12, curves.Add_Fill(Fill_Desc::Solid(Hex(0xE0700F))), curves.Add_Line(Line(1, 0x603000)));
  Shape_Desc lines;  // caps (round, none, square) and joins (round, bevel, miter)
  const std::uint32_t colours[] = {0xC8262E, 0x2E8F3E, 0x6A3FB8};
  for (int i = 0; i < 3; ++i) {
    const unsigned l = lines.Add_Line(Line(14, colours[i], static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                           static_cast<std::uint8_t>(i)));
    const double x = 20 + i * 95;
    lines.Style(0, 0, l, std::make_pair(x, 150.0)).Line_To(x + 35, 40).Line_To(x + 70, 150);
  }
  Shape_Desc hair;
  hair.Style(0, 0, hair.Add_Line(Line(0, 0x000000)), std::make_pair(10.0, 170.0)).Curve_To(150, 120, 290, 170);
  w.Shape(1, 3, curves).Shape(2, 4, lines).Shape(3, 3, hair);
  w.Place(At(1, 1, 0, 0)).Place(At(2, 2, 170, 0)).Place(At(3, 3, 170, 0)).Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Gradients() {
  Swf_Writer w(480, 240, 12);
  w.Background({255, 255, 255});
  const std::vector<std::pair<std::uint8_t, Color>> rainbow = {
      {0, Hex(0xFF0000)}, {64, Hex(0xFFD000)}, {128, Hex(0x00C040)}, {192, Hex(0x0060FF)}, {255, Hex(0x8000C0)}};
  const std::vector<std::pair<std::uint8_t, Color>> light = {{0, Hex(0xFFFFFF)}, {255, Hex(0x203080)}};
  std::uint16_t id = 1;
  // Row 1: linear with pad, reflect, repeat; linear-RGB interpolation.
  for (int i = 0; i < 4; ++i) {
    Shape_Desc s;
    const Matrix_Desc m = Matrix_Desc::Gradient_Box(10 + i * 118 + 30, 10, 48, 100);
    s.Rect(10 + i * 118, 10, 108, 100,
           s.Add_Fill(Fill_Desc::Gradient(0x10, m, rainbow, static_cast<std::uint8_t>(i < 3 ? i : 0), i == 3 ? 1 : 0)));
    w.Shape(id, 4, s).Place(At(id, id, 0, 0));
    ++id;
  }
  // Row 2: radial, focal, repeating radial; a bitmap fill repeating.
  for (int i = 0; i < 3; ++i) {
    Shape_Desc s;
    const double x = 10 + i * 118;
    const std::uint8_t type = i == 1 ? 0x13 : 0x12;
    s.Circle(x + 54, 175, 54,
             s.Add_Fill(Fill_Desc::Gradient(type, i == 2 ? Matrix_Desc::Gradient_Box(x + 34, 155, 40, 40)
                                                         : Matrix_Desc::Gradient_Box(x, 121, 108, 108),
                                            i == 2 ? rainbow : light, i == 2 ? 2 : 0, 0, 0.7)));
    w.Shape(id, 4, s).Place(At(id, id, 0, 0));
    ++id;
  }
  std::vector<std::uint32_t> check(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) check[static_cast<std::size_t>(y * 16 + x)] = ((x / 4 + y / 4) % 2) ? 0xFFE0A030u : 0xFF3050A0u;
  w.Bitmap_Argb(50, 16, 16, check);
  Shape_Desc tiles;
  Matrix_Desc rotated = Matrix_Desc::Bitmap_At(364, 121, 1.5);
  rotated.b = 0.4 * 20;
  rotated.c = -0.4 * 20;
  tiles.Rect(364, 121, 108, 108, tiles.Add_Fill(Fill_Desc::Bitmap(50, rotated, 0x40)));
  w.Shape(id, 3, tiles).Place(At(id, id, 0, 0)).Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Bitmaps() {
  Swf_Writer w(360, 160, 12);
  w.Background({40, 40, 60});
  // A picture with alpha: a soft spot in changing colour, transparent at its rim.
  const int n = 64;
  std::vector<std::uint32_t> spot(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double dx = (x + 0.5) / n - 0.5, dy = (y + 0.5) / n - 0.5, r = std::sqrt(dx * dx + dy * dy) * 2;
      const double a = std::max(0.0, 1 - r);
      const auto c = [a](double v) { return static_cast<std::uint32_t>(std::lround(v * a * 255)); };
      spot[static_cast<std::size_t>(y * n + x)] = (c(1.0) << 24) | (c(0.5 + 0.5 * std::cos(6 * dx)) << 16) |
                                                  (c(0.3 + 0.7 * (y / double(n))) << 8) | c(1 - x / double(n));
    }
  w.Bitmap_Argb(9, n, n, spot);
  const struct {
    double x, y, scale, turn;
  } views[] = {{20, 48, 1, 0}, {110, 20, 1.8, 0}, {260, 30, 1.2, 0.5}};
  std::uint16_t id = 1;
  for (const auto& v : views) {
    Shape_Desc s;
    Matrix_Desc m = Matrix_Desc::Bitmap_At(0, 0, v.scale);
    m.a = std::cos(v.turn) * v.scale * 20;
    m.d = m.a;
    m.b = std::sin(v.turn) * v.scale * 20;
    m.c = -m.b;
    const double size = n * v.scale;
    s.Style(0, s.Add_Fill(Fill_Desc::Bitmap(9, m, 0x41)), 0, std::make_pair(0.0, 0.0));
    const double ca = std::cos(v.turn), sa = std::sin(v.turn);
    s.Line_To(size * ca, size * sa).Line_To(size * (ca - sa), size * (sa + ca)).Line_To(-size * sa, size * ca).Line_To(0, 0);
    w.Shape(id, 3, s).Place(At(id, id, v.x, v.y));
    ++id;
  }
  w.Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Morphs() {
  Swf_Writer w(480, 120, 12);
  w.Background({250, 250, 250});
  Morph_Desc m;
  m.fills.push_back({Fill_Desc::Solid(Hex(0xC8262E)), Fill_Desc::Solid(Hex(0x2E6FC8))});
  Line_Desc thin = Line(1, 0x400000), thick = Line(5, 0x102040);
  m.lines.push_back({thin, thick});
  // A square that grows into a wide, bulging shape.
  m.start.Rect(0, 30, 40, 40, 1, 1);
  m.end.Move_To(-10, 10).Line_To(60, 10).Curve_To(80, 50, 60, 90).Line_To(-10, 90).Curve_To(10, 50, -10, 10);
  w.Morph(1, 2, m);
  for (int i = 0; i < 5; ++i) {
    Place_Desc p = At(static_cast<std::uint16_t>(i + 1), 1, 20 + i * 95, 10);
    p.ratio = static_cast<std::uint16_t>(i * 65535 / 4);
    w.Place(p);
  }
  w.Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Masks() {
  Swf_Writer w(480, 160, 12);
  w.Background({30, 30, 30});
  Shape_Desc stripes;
  const unsigned gold = stripes.Add_Fill(Fill_Desc::Solid(Hex(0xFFD000)));
  const unsigned orange = stripes.Add_Fill(Fill_Desc::Solid(Hex(0xFF6000)));
  for (int i = 0; i < 48; ++i) stripes.Rect(i * 10, 0, 10, 160, i % 2 ? gold : orange);
  Shape_Desc disc;
  disc.Circle(0, 0, 60, disc.Add_Fill(Fill_Desc::Solid(Hex(0xFFFFFF))));
  Shape_Desc star;
  Star(star, 0, 0, 70, 30, star.Add_Fill(Fill_Desc::Solid(Hex(0xFFFFFF))));
  Swf_Writer inner(10, 10, 12);  // a clip masking the stripes with a star, itself masked by a disc
  inner.Place_Mask(1, 3, 2, 0, 0).Place(2, 1, -200, -80).Show_Frame();
  Swf_Writer moving(10, 10, 12);  // a disc mask moving over the stripes
  moving.Place_Mask(1, 2, 2, 0, 0).Place(2, 1, -60, -80).Show_Frame();
  for (int f = 1; f < 8; ++f) moving.Move(1, f * 6, 0).Show_Frame();
  w.Shape(1, 2, stripes).Shape(2, 2, disc).Shape(3, 2, star).Sprite(4, inner).Sprite(5, moving);
  w.Place_Mask(1, 2, 2, 80, 80).Place(At(2, 1, 0, 0));    // the stripes through a disc
  w.Place_Mask(3, 2, 4, 240, 80).Place(At(4, 4, 240, 80));  // through a disc and a star
  w.Place(At(5, 5, 380, 80)).Show_Frame();
  for (int f = 1; f < 8; ++f) w.Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Effects() {
  Swf_Writer w(480, 240, 12);
  w.Background({200, 200, 200});
  Shape_Desc back;  // stripes for the blend modes to act on
  for (int i = 0; i < 8; ++i)
    back.Rect(0, i * 15, 480, 15, back.Add_Fill(Fill_Desc::Solid(Hex(i % 2 ? 0x204080 : 0xE0E0E0))));
  Shape_Desc disc;
  disc.Circle(0, 0, 24, disc.Add_Fill(Fill_Desc::Gradient(0x12, Matrix_Desc::Gradient_Box(-24, -24, 48, 48),
                                                          {{0, Hex(0xFFA040)}, {255, Hex(0xC02020)}})));
  w.Shape(1, 3, back).Shape(2, 3, disc).Place(At(1, 1, 0, 0));
  // Row 1: colour transforms (tint, alpha, inverted), then blend modes.
  const std::uint8_t modes[] = {0, 3, 4, 8, 9, 7, 10, 13};  // normal, multiply, screen, add, subtract, difference, invert, overlay
  for (int i = 0; i < 8; ++i) {
    Place_Desc p = At(static_cast<std::uint16_t>(10 + i), 2, 30 + i * 60, 60);
    p.version = 3;
    p.blend = modes[i];
    w.Place(p);
  }
  // Row 2: colour transforms, then filters.
  Cxform_Desc tint, faded, inverted;
  tint.mult[1] = tint.mult[2] = 64;
  tint.add[2] = 160;
  faded.mult[3] = 96;
  inverted.mult[0] = inverted.mult[1] = inverted.mult[2] = -256;
  inverted.add[0] = inverted.add[1] = inverted.add[2] = 255;
  const Cxform_Desc transforms[] = {tint, faded, inverted};
  for (int i = 0; i < 3; ++i) {
    Place_Desc p = At(static_cast<std::uint16_t>(20 + i), 2, 30 + i * 60, 180);
    p.color = transforms[i];
    w.Place(p);
  }
  const std::vector<Filter_Desc> filters[] = {
      {Filter_Desc::Shadow_Or_Glow(0, Hex(0x000000, 180), 6, 6, kPi / 4, 8, 1, false, false, 2)},
      {Filter_Desc::Blur(10, 10, 2)},
      {Filter_Desc::Shadow_Or_Glow(2, Hex(0x30FF60), 12, 12, 0, 0, 2, false, false, 2)},
      {Filter_Desc::Bevel(Hex(0x000000, 200), Hex(0xFFFFFF, 220), 6, kPi / 4, 5, 1.5, 2)},
      {Filter_Desc::Color_Matrix({0.33f, 0.33f, 0.33f, 0, 0, 0.33f, 0.33f, 0.33f, 0, 0, 0.33f, 0.33f, 0.33f, 0, 0, 0, 0, 0, 1, 0})},
  };
  for (int i = 0; i < 5; ++i) {
    Place_Desc p = At(static_cast<std::uint16_t>(30 + i), 2, 210 + i * 60, 180);
    p.version = 3;
    p.filters = filters[i];
    w.Place(p);
  }
  w.Show_Frame();
  return w.Fws();
}

// A font of blocky capitals made of rectangles: A, B, C, E, F, H, L, O, T (em square 1024).
Font_Desc Block_Font() {
  Font_Desc f;
  f.name = "Blocks";
  const auto glyph = [&f](char code, const std::vector<std::array<double, 4>>& rects) {
    Glyph_Desc g;
    g.code = static_cast<std::uint16_t>(code);
    for (const auto& r : rects) g.outline.Rect(r[0] / 20, (r[1] - 800) / 20, r[2] / 20, r[3] / 20, 1);
    g.advance = 700;
    f.glyphs.push_back(std::move(g));
  };
  glyph('H', {{0, 0, 140, 800}, {460, 0, 140, 800}, {140, 330, 320, 140}});
  glyph('E', {{0, 0, 140, 800}, {140, 0, 460, 140}, {140, 330, 360, 140}, {140, 660, 460, 140}});
  glyph('L', {{0, 0, 140, 800}, {140, 660, 460, 140}});
  glyph('O', {{0, 0, 140, 800}, {460, 0, 140, 800}, {140, 0, 320, 140}, {140, 660, 320, 140}});
  glyph('T', {{0, 0, 600, 140}, {230, 140, 140, 660}});
  glyph('X', {});
  return f;
}

std::vector<std::uint8_t> Texts() {
  Swf_Writer w(480, 240, 12);
  w.Background({255, 252, 240});
  w.Font(1, 2, Block_Font());
  Text_Desc t;  // static text in the embedded font
  Text_Record_Desc r;
  r.font = 1;
  r.height = 720;  // 36 pixels
  r.color = Color{200, 40, 40, 255};
  r.x = 0;
  r.y = 0;
  for (char c : std::string("HELLO")) {
    const std::uint32_t index = c == 'H' ? 0 : c == 'E' ? 1 : c == 'L' ? 2 : 3;
    r.glyphs.push_back({index, 520});
  }
  t.records = {r};
  t.x1 = 2700;
  t.y0 = -720;
  t.y1 = 100;
  w.Text(2, 2, t).Place(At(1, 2, 20, 60));
  Edit_Text_Desc device;  // a field in the platform's fonts: Latin and Chinese, with a border
  device.x0 = 0;
  device.x1 = 4400;
  device.y0 = 0;
  device.y1 = 640;
  device.text = "Device text \xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C";
  device.border = true;
  Font_Desc sans;
  sans.name = "_sans";
  sans.layout = false;
  w.Font(3, 2, sans);
  device.font = 3;
  device.height = 400;
  device.color = Color{20, 40, 120, 255};
  w.Edit_Text(4, device).Place(At(2, 4, 20, 80));
  Edit_Text_Desc html = device;  // the HTML subset, wrapped over lines, centred
  html.html = true;
  html.word_wrap = html.multiline = true;
  html.border = false;
  html.y1 = 2000;
  html.layout = true;
  html.align = 2;
  html.text = "<p align=\"center\"><b>Bold</b>, <i>italic</i>, <u>underlined</u> and "
              "<font color=\"#C02020\" size=\"24\">red and large</font>, wrapped in a narrow field.</p>";
  w.Edit_Text(5, html).Place(At(3, 5, 20, 125));
  w.Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Buttons() {
  Swf_Writer w(200, 100, 12);
  w.Background({235, 240, 250});
  const std::uint32_t faces[] = {0x2E6FC8, 0x4AC0FF, 0x1E3F78};
  for (int i = 0; i < 3; ++i) {
    Shape_Desc s;
    s.Rect(0, 0, 120, 50, s.Add_Fill(Fill_Desc::Gradient(0x10, Matrix_Desc{0, 50 * 20 / 32768.0, -120 * 20 / 32768.0, 0, 1200, 500, true},
                                                          {{0, Hex(0xFFFFFF)}, {255, Hex(faces[i])}})),
           s.Add_Line(Line(2, 0x102040)));
    w.Shape(static_cast<std::uint16_t>(i + 1), 4, s);
  }
  Button_Desc b;
  b.records = {{1 | 8, 1, 1, {}, {}, {}, {}}, {2, 2, 1, {}, {}, {}, {}}, {4, 3, 1, {}, {}, {}, {}}};
  w.Button(10, b).Place(At(1, 10, 40, 25)).Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Timeline() {
  Swf_Writer w(480, 120, 24);
  w.Background({20, 24, 40});
  Shape_Desc blade;
  blade.Style(0, blade.Add_Fill(Fill_Desc::Solid(Hex(0xFFD040))), 0, std::make_pair(0.0, 0.0));
  blade.Line_To(36, -8).Curve_To(44, 0, 36, 8).Line_To(0, 0);
  w.Shape(1, 2, blade);
  Swf_Writer spin(10, 10, 24);  // a clip of 12 frames turning its blade
  for (int f = 0; f < 12; ++f) {
    Place_Desc p;
    p.depth = 1;
    p.move = f > 0;
    if (f == 0) p.character = 1;
    const double a = f * kPi / 6;
    p.matrix = Matrix_Desc{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
    spin.Place(p).Show_Frame();
  }
  w.Sprite(2, spin);
  // Five clips, each placed one frame after the one before: each its own play head.
  for (int i = 0; i < 5; ++i) w.Place(At(static_cast<std::uint16_t>(i + 1), 2, 48 + i * 96, 60)).Show_Frame();
  return w.Fws();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "flash_group_movies FOLDER\n");
    return 2;
  }
  const struct {
    const char* name;
    std::vector<std::uint8_t> (*make)();
  } groups[] = {{"shapes", Shapes},   {"gradients", Gradients}, {"bitmaps", Bitmaps},
                {"morphs", Morphs},   {"masks", Masks},         {"effects", Effects},
                {"text", Texts},      {"buttons", Buttons},     {"timeline", Timeline}};
  for (const auto& g : groups) {
    const std::vector<std::uint8_t> bytes = g.make();
    std::ofstream out(std::string(argv[1]) + "/" + g.name + ".swf", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "flash_group_movies: %s cannot be written\n", g.name);
      return 1;
    }
  }
  return 0;
}

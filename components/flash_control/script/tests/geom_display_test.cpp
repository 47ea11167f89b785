// flash.geom, flash.filters and BitmapData: results as a script sees them,
// from the published behaviour of the classes and Adobe's recorded output.
#include "builtins/display/display_objects.hpp"
#include "library_helpers.hpp"

namespace tivolda::flash::script::testing {
namespace {

Value Point(Lib& l, double x, double y) { return l.New("flash.geom.Point", {N(x), N(y)}); }
Value Rect(Lib& l, double x, double y, double w, double h) {
  return l.New("flash.geom.Rectangle", {N(x), N(y), N(w), N(h)});
}

TEST(Geometry, PointAndRectangle) {
  Run_Library_Cases({
      {"new Point()", [](Lib& l) { return l.New("flash.geom.Point"); }, "(x=0, y=0)"},
      {"one argument leaves y undefined", [](Lib& l) { return l.New("flash.geom.Point", {N(1)}); },
       "(x=1, y=undefined)"},
      {"length", [](Lib& l) { return l.Get(Point(l, 3, 4), "length"); }, "5"},
      {"add", [](Lib& l) { return l.Call(Point(l, 1, 2), "add", {Point(l, 10, 20)}); }, "(x=11, y=22)"},
      {"add joins texts as + does", [](Lib& l) { return l.Call(l.New("flash.geom.Point", {S("a"), N(1)}), "add", {Point(l, 1, 1)}); },
       "(x=a1, y=2)"},
      {"subtract", [](Lib& l) { return l.Call(Point(l, 1, 2), "subtract", {Point(l, 10, 20)}); }, "(x=-9, y=-18)"},
      {"distance", [](Lib& l) { return l.Call(l.Path("flash.geom.Point"), "distance", {Point(l, 0, 0), Point(l, 1, 2)}); },
       "2.23606797749979"},
      {"interpolate: the second plus f of the way to the first",
       [](Lib& l) { return l.Call(l.Path("flash.geom.Point"), "interpolate", {Point(l, 0, 0), Point(l, 3.234, -9.21), N(0.68)}); },
       "(x=1.03488, y=-2.9472)"},
      {"equals itself with NaN", [](Lib& l) {
         const Value p = Point(l, 40, std::nan(""));
         return l.Call(p, "equals", {p});
       }, "true"},
      {"equals another", [](Lib& l) { return l.Call(Point(l, 1, 2), "equals", {Point(l, 1, 2)}); }, "true"},
      {"normalize", [](Lib& l) {
         const Value p = Point(l, 3, 4);
         l.Call(p, "normalize", {N(10)});
         return p;
       }, "(x=6, y=8)"},
      {"rectangle text", [](Lib& l) { return Rect(l, 1, 2, 3, 4); }, "(x=1, y=2, w=3, h=4)"},
      {"right and bottom", [](Lib& l) {
         const Value r = Rect(l, 1, 2, 3, 4);
         return N(l.vm().To_Number(l.Get(r, "right")) * 100 + l.vm().To_Number(l.Get(r, "bottom")));
       }, "406"},
      {"setting left keeps the right edge", [](Lib& l) {
         const Value r = Rect(l, 10, 0, 10, 10);
         l.Set(r, "left", N(5));
         return r;
       }, "(x=5, y=0, w=15, h=10)"},
      {"bottomRight", [](Lib& l) { return l.Get(Rect(l, 1, 2, 3, 4), "bottomRight"); }, "(x=4, y=6)"},
      {"contains", [](Lib& l) { return l.Call(Rect(l, 0, 0, 10, 10), "contains", {N(10), N(5)}); }, "false"},
      {"contains with an undefined edge is undefined", [](Lib& l) {
         return l.Call(l.New("flash.geom.Rectangle", {Value{}, N(20), N(30), N(40)}), "contains", {N(20), N(20)});
       }, "undefined"},
      {"containsRectangle", [](Lib& l) { return l.Call(Rect(l, 0, 0, 10, 10), "containsRectangle", {Rect(l, 2, 2, 8, 8)}); },
       "true"},
      {"intersection", [](Lib& l) { return l.Call(Rect(l, 0, 0, 10, 10), "intersection", {Rect(l, 5, 5, 10, 10)}); },
       "(x=5, y=5, w=5, h=5)"},
      {"no intersection", [](Lib& l) { return l.Call(Rect(l, 0, 0, 1, 1), "intersection", {Rect(l, 5, 5, 1, 1)}); },
       "(x=0, y=0, w=0, h=0)"},
      {"union", [](Lib& l) { return l.Call(Rect(l, 0, 0, 1, 1), "union", {Rect(l, 5, 5, 1, 1)}); }, "(x=0, y=0, w=6, h=6)"},
      {"inflate", [](Lib& l) {
         const Value r = Rect(l, 5, 5, 10, 10);
         l.Call(r, "inflate", {N(1), N(2)});
         return r;
       }, "(x=4, y=3, w=12, h=14)"},
      {"isEmpty", [](Lib& l) { return l.Call(Rect(l, 0, 0, 0, 5), "isEmpty"); }, "true"},
      {"the flash package is hidden before version 8", [](Lib& l) { return l.Path("flash"); }, "undefined", 7},
  });
}

TEST(Geometry, MatrixAndColorTransform) {
  Run_Library_Cases({
      {"identity", [](Lib& l) { return l.New("flash.geom.Matrix"); }, "(a=1, b=0, c=0, d=1, tx=0, ty=0)"},
      {"translate then scale", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix");
         l.Call(m, "translate", {N(10), N(20)});
         l.Call(m, "scale", {N(2), N(3)});
         return m;
       }, "(a=2, b=0, c=0, d=3, tx=20, ty=60)"},
      {"invert", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix", {N(2), N(0), N(0), N(4), N(10), N(20)});
         l.Call(m, "invert");
         return m;
       }, "(a=0.5, b=0, c=0, d=0.25, tx=-5, ty=-5)"},
      {"transformPoint", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix", {N(1), N(3), N(5), N(7), N(11), N(13)});
         return l.Call(m, "transformPoint", {Point(l, 1, 1)});
       }, "(x=17, y=23)"},
      {"deltaTransformPoint", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix", {N(1), N(3), N(5), N(7), N(11), N(13)});
         return l.Call(m, "deltaTransformPoint", {Point(l, 1, 1)});
       }, "(x=6, y=10)"},
      {"concat", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix", {N(1), N(0), N(0), N(1), N(5), N(0)});
         l.Call(m, "concat", {l.New("flash.geom.Matrix", {N(2), N(0), N(0), N(2), N(0), N(1)})});
         return m;
       }, "(a=2, b=0, c=0, d=2, tx=10, ty=1)"},
      {"createGradientBox", [](Lib& l) {
         const Value m = l.New("flash.geom.Matrix");
         l.Call(m, "createGradientBox", {N(1638.4), N(819.2), N(0), N(10), N(20)});
         return m;
       }, "(a=1, b=0, c=0, d=0.5, tx=829.2, ty=429.6)"},
      {"color transform defaults", [](Lib& l) { return l.New("flash.geom.ColorTransform"); },
       "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, greenOffset=0, "
       "blueOffset=0, alphaOffset=0)"},
      {"fewer than eight arguments give the defaults", [](Lib& l) { return l.Get(l.New("flash.geom.ColorTransform", {N(0.5)}), "redMultiplier"); },
       "1"},
      {"concat", [](Lib& l) {
         const auto make = [&l] {
           return l.New("flash.geom.ColorTransform", {N(0.5), N(1.5), N(2.5), N(3.5), N(4.5), N(5.5), N(6.5), N(7.5)});
         };
         const Value c = make();
         l.Call(c, "concat", {make()});
         return c;
       }, "(redMultiplier=0.25, greenMultiplier=2.25, blueMultiplier=6.25, alphaMultiplier=12.25, redOffset=6.75, "
          "greenOffset=13.75, blueOffset=22.75, alphaOffset=33.75)"},
      {"rgb sets the offsets and clears the multipliers", [](Lib& l) {
         const Value c = l.New("flash.geom.ColorTransform");
         l.Set(c, "rgb", N(0x123456));
         return N(l.vm().To_Number(l.Get(c, "redMultiplier")) * 1000 + l.vm().To_Number(l.Get(c, "greenOffset")));
       }, "52"},
      {"a version 7 movie has no native colour transform", [](Lib& l) { return l.Get(l.New("flash.geom.ColorTransform"), "redMultiplier"); },
       "undefined", 7},
  });
}

TEST(Geometry, TransformGoesThroughTheHost) {
  Lib l;
  const Clip_Id parent = l.host().Add(Fake_Host::kRoot, u"p");
  const Clip_Id child = l.host().Add(parent, u"c");
  l.host().At(parent).matrix = {2, 0, 0, 2, 10, 0};
  const Value t = l.New("flash.geom.Transform", {Value::Of(l.vm().Clip_Object(child))});
  l.Set(t, "matrix", l.New("flash.geom.Matrix", {N(1), N(0), N(0), N(1), N(5), N(6)}));
  EXPECT_EQ(l.host().At(child).matrix.tx, 5);
  EXPECT_EQ(l.Str(l.Get(t, "concatenatedMatrix")), "(a=2, b=0, c=0, d=2, tx=20, ty=12)");
  l.Set(t, "colorTransform",
        l.New("flash.geom.ColorTransform", {N(0.355), N(-0.509765625), N(1), N(1), N(4.5), N(0), N(0), N(0)}));
  EXPECT_EQ(l.host().At(child).color.mult[0], 90);  // 8.8 steps, rounded down
  EXPECT_EQ(l.host().At(child).color.mult[1], -131);
  EXPECT_EQ(l.host().At(child).color.add[0], 4);
  EXPECT_EQ(l.Str(l.Get(l.Get(t, "colorTransform"), "redMultiplier")), "0.3515625");
}

TEST(Filters, FieldsAreKeptByTheirRules) {
  Run_Library_Cases({
      {"defaults", [](Lib& l) {
         const Value f = l.New("flash.filters.BlurFilter");
         return l.Call(Value::Of(l.vm().New_Array({l.Get(f, "blurX"), l.Get(f, "blurY"), l.Get(f, "quality")})), "join", {S("/")});
       }, "4/4/1"},
      {"blur clamped, fractions kept", [](Lib& l) {
         const Value f = l.New("flash.filters.BlurFilter", {N(300), N(15.125), N(255.125)});
         return l.Call(Value::Of(l.vm().New_Array({l.Get(f, "blurX"), l.Get(f, "blurY"), l.Get(f, "quality")})), "join", {S("/")});
       }, "255/15.125/15"},
      {"NaN blur stays, NaN quality is 0", [](Lib& l) {
         const Value f = l.New("flash.filters.BlurFilter", {Value{}, Value{}, Value{}});
         return l.Call(Value::Of(l.vm().New_Array({l.Get(f, "blurX"), l.Get(f, "quality")})), "join", {S("/")});
       }, "NaN/0"},
      {"glow colour masked", [](Lib& l) { return l.Get(l.New("flash.filters.GlowFilter", {N(-1)}), "color"); }, "16777215"},
      {"drop shadow alpha clamped", [](Lib& l) {
         return l.Get(l.New("flash.filters.DropShadowFilter", {N(4), N(45), N(0), N(7)}), "alpha");
       }, "1"},
      {"bevel type by name", [](Lib& l) {
         const Value f = l.New("flash.filters.BevelFilter");
         l.Set(f, "type", S("outer"));
         const Value outer = l.Get(f, "type");
         l.Set(f, "type", S("sideways"));
         return S((l.Str(outer) + "/" + l.Str(l.Get(f, "type"))).c_str());
       }, "outer/full"},
      {"colour matrix defaults to identity", [](Lib& l) { return l.Get(l.New("flash.filters.ColorMatrixFilter"), "matrix"); },
       "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"},
      {"arrays are copies", [](Lib& l) {
         const Value f = l.New("flash.filters.GradientGlowFilter");
         l.Set(f, "colors", Value::Of(l.vm().New_Array({N(1), N(0x1000000)})));
         l.Call(l.Get(f, "colors"), "push", {N(5)});
         return l.Get(f, "colors");
       }, "1,0"},
      {"clone is of the same class, apart", [](Lib& l) {
         const Value f = l.New("flash.filters.BlurFilter", {N(8)});
         const Value c = l.Call(f, "clone");
         l.Set(f, "blurX", N(1));
         return B(l.vm().Instance_Of(c, l.Path("flash.filters.BlurFilter")) && l.Str(l.Get(c, "blurX")) == "8");
       }, "true"},
      {"version 7: no filter", [](Lib& l) { return l.Get(l.New("flash.filters.BlurFilter"), "blurX"); }, "undefined", 7},
  });
}

TEST(Filters, TheDisplayReadsThemAsModelFilters) {
  Lib l;
  const Value glow = l.New("flash.filters.DropShadowFilter", {N(5), N(90), N(0xFF8000), N(0.5), N(3), N(2), N(2), N(3)});
  const auto f = Filter_Of(glow);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->kind, Filter::Kind::Drop_Shadow);
  EXPECT_NEAR(f->angle, 3.14159265358979 / 2, 1e-9);
  EXPECT_EQ(f->distance, 5);
  EXPECT_EQ(f->passes, 3);
  EXPECT_EQ(f->color, (Rgba{0xFF, 0x80, 0x00, 128}));
  EXPECT_FALSE(Filter_Of(l.New("flash.geom.Point")).has_value());
}

TEST(Bitmap_Data, PixelsAsScriptsSeeThem) {
  Run_Library_Cases({
      {"too big", [](Lib& l) { return l.New("flash.display.BitmapData", {N(2881), N(10)}); }, "undefined"},
      {"empty", [](Lib& l) { return l.New("flash.display.BitmapData", {N(0), N(10)}); }, "undefined"},
      {"size and default fill", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(3), N(2)});
         return l.Call(Value::Of(l.vm().New_Array({l.Get(b, "width"), l.Get(b, "height"), l.Get(b, "transparent"),
                                                    l.Call(b, "getPixel32", {N(0), N(0)})})),
                       "join", {S("/")});
       }, "3/2/true/-1"},
      {"rectangle", [](Lib& l) { return l.Get(l.New("flash.display.BitmapData", {N(3), N(2)}), "rectangle"); },
       "(x=0, y=0, w=3, h=2)"},
      {"setPixel32 round trip through premultiplied storage", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(2), N(2), B(true), N(0)});
         l.Call(b, "setPixel32", {N(1), N(1), N(static_cast<double>(0x80FF0000u))});
         return N(static_cast<double>(To_Uint32(l.vm().To_Number(l.Call(b, "getPixel32", {N(1), N(1)})))));
       }, "2164195328"},
      {"opaque pictures have no alpha", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(2), N(2), B(false), N(0)});
         l.Call(b, "setPixel32", {N(0), N(0), N(0x00123456)});
         return l.Call(b, "getPixel32", {N(0), N(0)});
       }, "-15584170"},
      {"getPixel outside", [](Lib& l) { return l.Call(l.New("flash.display.BitmapData", {N(2), N(2)}), "getPixel", {N(5), N(0)}); },
       "0"},
      {"fillRect is cut to the picture", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(4), N(4), B(false), N(0)});
         l.Call(b, "fillRect", {Rect(l, -2, -2, 4, 4), N(0xFF0000)});
         return l.Call(Value::Of(l.vm().New_Array({l.Call(b, "getPixel", {N(1), N(1)}), l.Call(b, "getPixel", {N(2), N(2)})})),
                       "join", {S("/")});
       }, "16711680/0"},
      {"floodFill stops at other colours", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(5), N(1), B(false), N(0)});
         l.Call(b, "setPixel", {N(2), N(0), N(0xFFFFFF)});
         l.Call(b, "floodFill", {N(0), N(0), N(0x00FF00)});
         return l.Call(Value::Of(l.vm().New_Array({l.Call(b, "getPixel", {N(1), N(0)}), l.Call(b, "getPixel", {N(3), N(0)})})),
                       "join", {S("/")});
       }, "65280/0"},
      {"copyPixels", [](Lib& l) {
         const Value from = l.New("flash.display.BitmapData", {N(2), N(2), B(false), N(0x0000FF)});
         const Value to = l.New("flash.display.BitmapData", {N(4), N(4), B(false), N(0)});
         l.Call(to, "copyPixels", {from, Rect(l, 0, 0, 2, 2), Point(l, 3, 3)});
         return l.Call(Value::Of(l.vm().New_Array({l.Call(to, "getPixel", {N(3), N(3)}), l.Call(to, "getPixel", {N(2), N(2)})})),
                       "join", {S("/")});
       }, "255/0"},
      {"dispose", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(2), N(2)});
         l.Call(b, "dispose");
         return l.Call(Value::Of(l.vm().New_Array({l.Get(b, "width"), l.Get(b, "rectangle"), l.Call(b, "getPixel", {N(0), N(0)})})),
                       "join", {S("/")});
       }, "-1/-1/-1"},
      {"clone is apart", [](Lib& l) {
         const Value b = l.New("flash.display.BitmapData", {N(2), N(2), B(false), N(1)});
         const Value c = l.Call(b, "clone");
         l.Call(b, "setPixel", {N(0), N(0), N(2)});
         return l.Call(c, "getPixel", {N(0), N(0)});
       }, "1"},
      {"version 7 has none", [](Lib& l) { return l.New("flash.display.BitmapData", {N(2), N(2)}); }, "undefined", 7},
  });
}

TEST(Bitmap_Data, ChannelsAndEffects) {
  const auto picture = [](Lib& l, double fill) { return l.New("flash.display.BitmapData", {N(2), N(2), B(false), N(fill)}); };
  const auto pixel = [](Lib& l, const Value& b, int x, int y) { return l.Call(b, "getPixel", {N(x), N(y)}); };
  Run_Library_Cases({
      {"threshold counts and colours what passes", [&](Lib& l) {
         const Value from = picture(l, 0x808080);
         l.Call(from, "setPixel", {N(0), N(0), N(0x101010)});
         const Value to = picture(l, 0);
         const Value n = l.Call(to, "threshold", {from, Rect(l, 0, 0, 2, 2), Point(l, 0, 0), S(">"), N(0xFF404040),
                                                  N(0xFF00FF00), N(0xFFFFFFFF), B(true)});
         return S((l.Str(n) + "," + l.Str(pixel(l, to, 1, 1)) + "," + l.Str(pixel(l, to, 0, 0))).c_str());
       }, "3,65280,1052688"},
      {"copyChannel red into blue", [&](Lib& l) {
         const Value from = picture(l, 0xAB0000);
         const Value to = picture(l, 0);
         l.Call(to, "copyChannel", {from, Rect(l, 0, 0, 2, 2), Point(l, 0, 0), N(1), N(4)});
         return pixel(l, to, 1, 0);
       }, "171"},
      {"merge halves", [&](Lib& l) {
         const Value to = picture(l, 0x000000);
         l.Call(to, "merge", {picture(l, 0xFF0000), Rect(l, 0, 0, 2, 2), Point(l, 0, 0), N(128), N(128), N(128), N(128)});
         return pixel(l, to, 0, 0);
       }, "8323072"},
      {"paletteMap", [&](Lib& l) {
         std::vector<Value> reds;
         for (int i = 0; i < 256; ++i) reds.push_back(N(i == 0x12 ? 0x00FF00 : 0));
         const Value to = picture(l, 0);
         l.Call(to, "paletteMap", {picture(l, 0x120034), Rect(l, 0, 0, 2, 2), Point(l, 0, 0), Value::Of(l.vm().New_Array(reds))});
         return pixel(l, to, 0, 1);
       }, "65332"},
      {"compare", [&](Lib& l) {
         const Value a = picture(l, 0x10), b = picture(l, 0x10);
         const Value same = l.Call(a, "compare", {b});
         l.Call(b, "setPixel", {N(0), N(0), N(0x08)});
         const Value diff = l.Call(a, "compare", {b});
         return S((l.Str(same) + "," + l.Str(l.Call(a, "compare", {l.New("flash.display.BitmapData", {N(3), N(2)})})) + "," +
                   l.Str(l.Call(diff, "getPixel", {N(0), N(0)})))
                      .c_str());
       }, "0,-3,8"},
      {"pixelDissolve copies as many pixels as asked", [&](Lib& l) {
         const Value to = l.New("flash.display.BitmapData", {N(10), N(10), B(false), N(0)});
         const Value from = l.New("flash.display.BitmapData", {N(10), N(10), B(false), N(1)});
         l.Call(to, "pixelDissolve", {from, Rect(l, 0, 0, 10, 10), Point(l, 0, 0), N(5), N(100)});
         return l.Call(Value::Of(l.vm().New_Array({l.Get(l.Call(to, "getColorBoundsRect", {N(0xFFFFFF), N(1)}), "width")})),
                       "join");
       }, "10"},
  });
}

TEST(Bitmap_Data, NoiseIsFixedBySeed) {
  Lib l;
  const auto picture = [&l](double seed) {
    const Value b = l.New("flash.display.BitmapData", {N(8), N(8), B(false)});
    l.Call(b, "noise", {N(seed)});
    const auto pixels = Bitmap_Of(b);
    return pixels ? pixels->pixels : std::vector<std::uint32_t>{};
  };
  const auto a = picture(7), again = picture(7), other = picture(8);
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, other);
  for (std::uint32_t p : a) EXPECT_EQ(p >> 24, 0xFFu);  // opaque: no alpha noise
  const auto perlin = [&l](double seed) {
    const Value b = l.New("flash.display.BitmapData", {N(16), N(16), B(false)});
    l.Call(b, "perlinNoise", {N(8), N(8), N(3), N(seed), B(false), B(true)});
    const auto pixels = Bitmap_Of(b);
    return pixels ? pixels->pixels : std::vector<std::uint32_t>{};
  };
  EXPECT_EQ(perlin(3), perlin(3));
  EXPECT_NE(perlin(3), perlin(4));
}

}  // namespace
}  // namespace tivolda::flash::script::testing

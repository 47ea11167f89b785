// What a movie's definition tags describe, as read: shapes, morph shapes,
// bitmaps (still encoded), fonts, texts, buttons, sounds and movie clips.
// Lengths are twips. Byte spans point into the movie's bytes (Movie::bytes),
// which live as long as the movie.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geometry.hpp"
#include "styles.hpp"

namespace tivolda::flash {

struct Span {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool empty() const { return size == 0; }
};

// One edge: a straight line, or a quadratic curve through `control`.
struct Edge {
  Point from, control, to;
  bool curved = false;
};

// A run of connected edges sharing the same styles. fill0 is the fill on the
// edges' left (as they run), fill1 on their right, line the line style; each
// indexes the shape's style tables from 1, 0 meaning none. A shape that
// brings new style tables mid-way (DefineShape2 and later) starts a new
// group: groups are drawn in order, each its fills first, then its lines.
struct Path {
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  std::uint32_t group = 0;
  std::vector<Edge> edges;
};

struct Shape {
  Rect bounds;                  // with the lines' widths
  Rect edge_bounds;             // DefineShape4: the edges alone; otherwise bounds
  std::vector<Fill_Style> fills;  // every group's styles, one after another
  std::vector<Line_Style> lines;
  std::vector<Path> paths;
  bool nonzero_winding = false;  // DefineShape4's UsesFillWindingRule; otherwise even-odd per fill
};

// A shape with a start and an end; drawn at a placement's ratio (0..65535).
// start and end hold the same number of edges, pair by pair.
struct Morph_Shape {
  Rect start_bounds, end_bounds;
  std::vector<std::pair<Fill_Style, Fill_Style>> fills;
  std::vector<std::pair<Line_Style, Line_Style>> lines;
  std::vector<Path> start, end;
};

struct Bitmap_Definition {
  enum class Kind : std::uint8_t {
    Jpeg_With_Tables,  // DefineBits: JPEG data using the movie's JPEGTables
    Jpeg,              // DefineBitsJPEG2: JPEG, PNG or GIF data
    Jpeg_Alpha,        // DefineBitsJPEG3/4: image data and a zlib alpha plane
    Lossless,          // DefineBitsLossless: zlib colour data
    Lossless_Alpha     // DefineBitsLossless2
  } kind = Kind::Jpeg;
  Span image;             // the image data (JPEG/PNG/GIF, or the zlib stream of a lossless bitmap)
  Span alpha;             // Jpeg_Alpha: the zlib alpha plane
  std::uint16_t deblocking = 0;  // DefineBitsJPEG4, 8.8
  // Lossless formats: 3 colour-mapped, 4 15-bit, 5 24/32-bit
  std::uint8_t format = 0;
  std::uint16_t width = 0, height = 0;
  std::uint16_t color_table_size = 0;  // entries - 1, as the file gives it
};

struct Glyph {
  Shape outline;  // one fill, style 1, in the font's em square
  std::uint16_t code = 0;  // the character (UCS-2, or the font's own encoding before DefineFontInfo2)
  double advance = 0;      // with layout only
  Rect bounds;
};

struct Kerning {
  std::uint16_t left = 0, right = 0;
  std::int16_t adjust = 0;
};

struct Font {
  int version = 1;  // 1, 2, 3 (DefineFont3: glyph coordinates 20 times finer)
  std::string name;  // UTF-8
  bool bold = false, italic = false, small_text = false, wide_codes = false;
  std::uint8_t language = 0;
  std::vector<Glyph> glyphs;
  bool has_layout = false;
  double ascent = 0, descent = 0, leading = 0;
  std::vector<Kerning> kerning;
  // The em square the glyph coordinates use: 1024 (version 1, 2) or 20480 (3).
  double em() const { return version >= 3 ? 20480.0 : 1024.0; }
};

struct Text_Glyph {
  std::uint32_t index = 0;  // into the font's glyphs
  std::int32_t advance = 0;
};

struct Text_Record {
  std::optional<std::uint16_t> font;
  std::optional<Rgba> color;
  std::optional<std::int16_t> x, y;
  std::uint16_t height = 0;  // set with font
  std::vector<Text_Glyph> glyphs;
};

struct Static_Text {  // DefineText, DefineText2
  Rect bounds;
  Matrix matrix;
  std::vector<Text_Record> records;
};

struct Edit_Text {  // DefineEditText
  Rect bounds;
  bool word_wrap = false, multiline = false, password = false, read_only = false, auto_size = false,
       no_select = false, border = false, was_static = false, html = false, use_outlines = false;
  std::optional<std::uint16_t> font;
  std::string font_class;  // UTF-8
  std::uint16_t height = 0;  // twips
  std::optional<Rgba> color;
  std::optional<std::uint16_t> max_length;
  bool has_layout = false;
  std::uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  std::uint16_t left_margin = 0, right_margin = 0, indent = 0;
  std::int16_t leading = 0;
  std::string variable;  // UTF-8, as in the file
  std::string initial_text;  // UTF-8 (HTML when html)
};

struct Button_Record {
  enum State : std::uint8_t { Up = 1, Over = 2, Down = 4, Hit = 8 };
  std::uint8_t states = 0;
  std::uint16_t character = 0, depth = 0;
  Matrix matrix;
  Color_Transform color;
  std::vector<Filter> filters;
  Blend_Mode blend = Blend_Mode::Normal;
};

struct Button_Action {
  // The transitions of a button, as bits of `conditions`.
  enum Condition : std::uint16_t {
    Idle_To_Over_Up = 1u << 0, Over_Up_To_Idle = 1u << 1, Over_Up_To_Over_Down = 1u << 2,
    Over_Down_To_Over_Up = 1u << 3, Over_Down_To_Out_Down = 1u << 4, Out_Down_To_Over_Down = 1u << 5,
    Out_Down_To_Idle = 1u << 6, Idle_To_Over_Down = 1u << 7, Over_Down_To_Idle = 1u << 8
  };
  std::uint16_t conditions = 0;  // DefineButton2's condition bits; DefineButton: release (OverDownToOverUp)
  std::uint8_t key = 0;          // key press condition, 0 none
  Span actions;
};

struct Sound_Info {
  bool stop = false, no_multiple = false;
  std::optional<std::uint32_t> in_point, out_point;
  std::uint16_t loops = 1;
  struct Envelope_Point {
    std::uint32_t position = 0;  // 44 kHz samples
    std::uint16_t left = 0, right = 0;  // 0..32768
  };
  std::vector<Envelope_Point> envelope;
};

struct Button_Sound {
  std::uint16_t sound = 0;  // 0: none
  Sound_Info info;
};

struct Button {
  int version = 1;  // DefineButton 1 or 2
  bool track_as_menu = false;
  std::vector<Button_Record> records;
  std::vector<Button_Action> actions;
  std::optional<Color_Transform> legacy_color;  // DefineButtonCxform
  // OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp
  std::array<Button_Sound, 4> sounds{};
};

struct Sound_Definition {
  std::uint8_t format = 0;  // 0 PCM native, 1 ADPCM, 2 MP3, 3 PCM little-endian, 4-6 Nellymoser, 11 Speex
  std::uint8_t rate = 0;    // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
  bool sixteen_bit = false, stereo = false;
  std::uint32_t sample_count = 0;
  Span data;
};

// The timeline's tags, in the order a frame lists them.
struct Place_Object {  // PlaceObject, PlaceObject2, PlaceObject3
  int version = 2;
  std::uint16_t depth = 0;
  bool move = false;  // modifies what is at the depth (with a character: replaces it)
  std::optional<std::uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<Color_Transform> color;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;  // UTF-8
  std::optional<std::uint16_t> clip_depth;
  std::optional<std::vector<Filter>> filters;
  std::optional<Blend_Mode> blend;
  std::optional<bool> cache_as_bitmap;
  std::optional<std::string> class_name;
  Span clip_actions;  // the raw CLIPACTIONS record, empty when none
};

struct Remove_Object {
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> character;  // RemoveObject (1) names it
};

struct Do_Action {
  Span actions;
};

struct Do_Init_Action {
  std::uint16_t sprite = 0;
  Span actions;
};

struct Start_Sound {
  std::uint16_t sound = 0;       // StartSound
  std::string class_name;        // StartSound2
  Sound_Info info;
};

struct Sound_Stream_Head {
  std::uint8_t playback_rate = 0, format = 0, rate = 0;
  bool playback_sixteen_bit = true, playback_stereo = false, sixteen_bit = true, stereo = false;
  std::uint16_t samples_per_block = 0;
  std::int16_t latency_seek = 0;
};

struct Sound_Stream_Block {
  Span data;
};

struct Set_Background {
  Rgba color;
};

using Control_Tag = std::variant<Place_Object, Remove_Object, Do_Action, Do_Init_Action, Start_Sound,
                                 Sound_Stream_Head, Sound_Stream_Block, Set_Background>;

struct Frame {
  std::vector<Control_Tag> tags;
  std::vector<std::string> labels;  // FrameLabel, UTF-8, as written
};

// A timeline: the main one, or a movie clip's (DefineSprite).
struct Sprite {
  std::vector<Frame> frames;  // at least one
};

using Character = std::variant<std::shared_ptr<const Shape>, std::shared_ptr<const Morph_Shape>,
                               std::shared_ptr<const Bitmap_Definition>, std::shared_ptr<const Font>,
                               std::shared_ptr<const Static_Text>, std::shared_ptr<const Edit_Text>,
                               std::shared_ptr<const Button>, std::shared_ptr<const Sound_Definition>,
                               std::shared_ptr<const Sprite>>;

}  // namespace tivolda::flash

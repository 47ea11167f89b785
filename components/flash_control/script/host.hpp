// What the script machine needs from the rest of the engine: the display
// tree (clips by name, their properties, timelines, creation and removal,
// depths, geometry, dragging), the outside world (addresses, fscommand,
// loading, trace output) and the clock, random seed and input.
//
// The display tree implements Script_Host; the machine never sees its
// types. Display objects are named by Clip_Id, a number the host never
// reuses (0: none). Every member has a harmless default, so a host
// implements what it has and the rest answers "none".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bitmap.hpp"
#include "characters.hpp"
#include "geometry.hpp"

namespace tivolda::flash::script {

using Clip_Id = std::uint64_t;

// The properties GetProperty/SetProperty number, in the format's order.
#define TIVOLDA_AVM1_CLIP_PROPERTIES(P) \
  P(X, "_x")                            \
  P(Y, "_y")                            \
  P(X_Scale, "_xscale")                 \
  P(Y_Scale, "_yscale")                 \
  P(Current_Frame, "_currentframe")     \
  P(Total_Frames, "_totalframes")       \
  P(Alpha, "_alpha")                    \
  P(Visible, "_visible")                \
  P(Width, "_width")                    \
  P(Height, "_height")                  \
  P(Rotation, "_rotation")              \
  P(Target, "_target")                  \
  P(Frames_Loaded, "_framesloaded")     \
  P(Name, "_name")                      \
  P(Drop_Target, "_droptarget")         \
  P(Url, "_url")                        \
  P(High_Quality, "_highquality")       \
  P(Focus_Rect, "_focusrect")           \
  P(Sound_Buf_Time, "_soundbuftime")    \
  P(Quality, "_quality")                \
  P(X_Mouse, "_xmouse")                 \
  P(Y_Mouse, "_ymouse")

enum class Clip_Property : std::uint8_t {
#define TIVOLDA_AVM1_PROP_ENUM(id, name) id,
  TIVOLDA_AVM1_CLIP_PROPERTIES(TIVOLDA_AVM1_PROP_ENUM)
#undef TIVOLDA_AVM1_PROP_ENUM
  Count
};

enum class Clip_Kind : std::uint8_t { Movie_Clip, Button, Text_Field, Other };

// A value the host gives or takes: nothing, a boolean, a number, a text.
using Host_Value = std::variant<std::monostate, bool, double, std::u16string>;

struct Host_Rect {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // pixels
};

enum class Url_Method : std::uint8_t { None, Get, Post };

class Script_Host {
 public:
  virtual ~Script_Host() = default;

  // --- the tree ---
  virtual Clip_Id Level(int /*n*/) { return 0; }                 // _levelN
  virtual std::optional<int> Level_Number(Clip_Id) { return std::nullopt; }  // for a level's root
  virtual Clip_Id Parent(Clip_Id) { return 0; }                   // 0 for a level's root
  virtual Clip_Id Child(Clip_Id /*parent*/, std::u16string_view /*name*/, bool /*case_sensitive*/) { return 0; }
  virtual std::vector<Clip_Id> Children(Clip_Id) { return {}; }  // named children, bottom first
  virtual bool Exists(Clip_Id) { return false; }
  virtual Clip_Kind Kind(Clip_Id) { return Clip_Kind::Movie_Clip; }
  virtual std::u16string Name(Clip_Id) { return {}; }
  virtual void Set_Name(Clip_Id, std::u16string_view) {}
  virtual int Swf_Version(Clip_Id) { return 0; }                // of the movie the clip comes from; 0 unknown
  // The linkage name its definition was exported with (Object.registerClass), if any.
  virtual std::u16string Export_Name(Clip_Id) { return {}; }
  virtual double Bytes_Loaded(Clip_Id) { return 0; }
  virtual double Bytes_Total(Clip_Id) { return 0; }

  // --- properties (GetProperty numbering; _target and _name are the machine's) ---
  virtual Host_Value Get_Property(Clip_Id, Clip_Property) { return {}; }
  virtual void Set_Property(Clip_Id, Clip_Property, const Host_Value&) {}
  // Named properties of a host's own (a text field's text, a button's enabled...).
  virtual std::optional<Host_Value> Get_Field(Clip_Id, std::u16string_view /*name*/) { return std::nullopt; }
  virtual bool Set_Field(Clip_Id, std::u16string_view /*name*/, const Host_Value&) { return false; }

  // --- text fields (TextField's properties and methods) ---
  // A property by TextField's name ("text", "maxChars"...), nothing when the
  // clip is no text field; a null property is monostate. Colours are
  // 0xRRGGBB numbers, lengths pixels.
  virtual std::optional<Host_Value> Text_Field_Get(Clip_Id, std::u16string_view /*name*/) { return std::nullopt; }
  virtual void Text_Field_Set(Clip_Id, std::u16string_view /*name*/, const Host_Value&) {}
  // A TextFormat's properties by TextFormat's names; one left out is null
  // (mixed or unset). tabStops is a list of numbers as text ("4,8,12").
  using Host_Format = std::vector<std::pair<std::u16string, Host_Value>>;
  // The format the characters [begin, end) share; begin < 0: the new text format.
  virtual std::optional<Host_Format> Text_Format_Of(Clip_Id, std::int32_t /*begin*/, std::int32_t /*end*/) {
    return std::nullopt;
  }
  virtual void Set_Text_Format(Clip_Id, std::int32_t /*begin*/, std::int32_t /*end*/, const Host_Format&) {}
  // Characters [begin, end) replaced by the text in the format of the first (replaceText, replaceSel).
  virtual void Replace_Text(Clip_Id, std::int32_t /*begin*/, std::int32_t /*end*/, std::u16string_view /*text*/) {}

  // --- timelines (frames from 1) ---
  virtual void Goto_Frame(Clip_Id, std::uint32_t /*frame*/, bool /*play*/) {}
  virtual std::optional<std::uint32_t> Frame_Of_Label(Clip_Id, std::u16string_view /*label*/) { return std::nullopt; }
  virtual void Play(Clip_Id) {}
  virtual void Stop(Clip_Id) {}
  // The action lists of a frame (the Call action runs them without moving the play head).
  virtual std::vector<Span> Frame_Actions(Clip_Id, std::uint32_t /*frame*/) { return {}; }

  // --- making and removing display objects (depths as ActionScript gives them) ---
  virtual Clip_Id Duplicate(Clip_Id, std::u16string_view /*name*/, std::int32_t /*depth*/) { return 0; }
  virtual Clip_Id Attach(Clip_Id /*parent*/, std::u16string_view /*export_name*/, std::u16string_view /*name*/,
                         std::int32_t /*depth*/) {
    return 0;
  }
  virtual Clip_Id Create_Empty(Clip_Id /*parent*/, std::u16string_view /*name*/, std::int32_t /*depth*/) { return 0; }
  virtual Clip_Id Create_Text_Field(Clip_Id /*parent*/, std::u16string_view /*name*/, std::int32_t /*depth*/,
                                    const Host_Rect&) {
    return 0;
  }
  // A clip a script just made (attachMovie, duplicateMovieClip...): its
  // construct event and class constructor run now, through
  // Vm::Clip_Made. False: the host leaves that to the caller.
  virtual bool Construct_Now(Clip_Id) { return false; }
  virtual void Remove(Clip_Id) {}
  virtual std::int32_t Depth(Clip_Id) { return 0; }
  virtual void Swap_Depth(Clip_Id, std::int32_t /*depth*/) {}
  virtual Clip_Id At_Depth(Clip_Id /*parent*/, std::int32_t /*depth*/) { return 0; }
  virtual std::int32_t Next_Highest_Depth(Clip_Id) { return 0; }

  // --- geometry (pixels) ---
  virtual bool Hit_Test_Point(Clip_Id, double /*x*/, double /*y*/, bool /*shape*/) { return false; }
  virtual bool Hit_Test(Clip_Id, Clip_Id) { return false; }
  virtual std::optional<Host_Rect> Bounds(Clip_Id, Clip_Id /*space*/) { return std::nullopt; }
  virtual void Local_To_Global(Clip_Id, double& /*x*/, double& /*y*/) {}
  virtual void Global_To_Local(Clip_Id, double& /*x*/, double& /*y*/) {}
  virtual void Start_Drag(Clip_Id, bool /*lock_center*/, const std::optional<Host_Rect>& /*constraint*/) {}
  virtual void Stop_Drag() {}
  virtual void Set_Mask(Clip_Id /*clip*/, Clip_Id /*mask: 0 for none*/) {}

  // --- a clip's own transforms (Color, flash.geom.Transform); translations in pixels ---
  virtual std::optional<Matrix> Clip_Matrix(Clip_Id) { return std::nullopt; }
  virtual void Set_Clip_Matrix(Clip_Id, const Matrix&) {}
  virtual std::optional<Color_Transform> Clip_Color(Clip_Id) { return std::nullopt; }
  virtual void Set_Clip_Color(Clip_Id, const Color_Transform&) {}
  // BitmapData.loadBitmap: the pixels of a bitmap exported under a linkage name.
  virtual std::optional<Bitmap> Exported_Bitmap(std::u16string_view /*export_name*/) { return std::nullopt; }
  // BitmapData.draw: the clip drawn into the picture through the matrix
  // (translation in pixels), the colour transform and clip rectangle.
  virtual void Draw_Clip(Clip_Id, Bitmap& /*into*/, const Matrix&, const Color_Transform&,
                         const std::optional<Host_Rect>& /*clip*/, bool /*smoothing*/) {}

  // --- the drawing API (moveTo, lineTo, beginFill...) ---
  struct Draw_Command {
    enum class Kind : std::uint8_t { Clear, Line_Style, Line_Fill, Begin_Fill, End_Fill, Move_To, Line_To, Curve_To };
    Kind kind = Kind::Clear;
    double x = 0, y = 0, control_x = 0, control_y = 0;  // pixels
    std::optional<Line_Style> line;  // Line_Style: the line (twips), none for no line
    std::optional<Fill_Style> fill;  // Begin_Fill: the fill (gradient matrices in twips), none for no fill;
                                     // Line_Fill: the current line painted with it
  };
  virtual void Draw(Clip_Id, const Draw_Command&) {}

  // --- the outside ---
  virtual void Get_Url(std::u16string_view /*url*/, std::u16string_view /*target*/, Url_Method) {}
  virtual void Fs_Command(std::u16string_view /*command*/, std::u16string_view /*arguments*/) {}
  virtual void Load_Movie(Clip_Id /*target*/, std::u16string_view /*url*/, Url_Method) {}
  virtual void Load_Movie_Level(int /*level*/, std::u16string_view /*url*/, Url_Method) {}
  virtual void Unload_Movie(Clip_Id) {}
  virtual void Unload_Level(int /*level*/) {}
  // loadVariables: the variables of a file into a clip.
  virtual void Load_Variables(Clip_Id /*target*/, std::u16string_view /*url*/, Url_Method) {}
  // A movie file, read through the checked seam, put in place: into the
  // clip `target` (the loaded movie's new root takes its place, depth, name
  // and transform) or, with target 0, at `level` (1 and up). The new root,
  // or 0 when the bytes are no movie this player plays.
  virtual Clip_Id Place_Movie(Clip_Id /*target*/, int /*level*/, const std::string& /*bytes*/,
                              std::u16string_view /*url*/) {
    return 0;
  }
  // What unloading leaves: an empty clip in the clip's place (its id), or,
  // with target 0, the level gone (0).
  virtual Clip_Id Empty_Movie(Clip_Id /*target*/, int /*level*/) { return 0; }
  // The folder of the root movie's file: LoadVars, XML and loadVariables read
  // files inside it only. Empty: the movie reads no files.
  virtual std::filesystem::path Movie_Folder() { return {}; }
  // The folder shared objects are kept under (in the control: under the
  // user's application data). Empty: they last as long as the movie.
  virtual std::filesystem::path Shared_Object_Folder() { return {}; }
  // One line of trace(), UTF-8, without its line end.
  virtual void Trace(std::string_view /*utf8*/) {}

  // --- sound (Sound objects) ---
  // A channel is a clip's (its id), a loaded sound's own (the id Load_Sound
  // gave), or 0: the movie's, over every sound.
  struct Host_Sound {
    std::u16string linkage;     // a sound the movie exports under this name
    std::uint64_t loaded = 0;   // or a sound Load_Sound made
  };
  // attachSound: whether the movie exports a sound under the name.
  virtual bool Has_Sound(std::u16string_view /*linkage*/) { return false; }
  // start(offset, loops): the sound on the channel; the voice playing it, 0 for none.
  virtual std::uint64_t Start_Sound(Clip_Id /*channel*/, const Host_Sound&, double /*offset_s*/, int /*loops*/) {
    return 0;
  }
  // stop(name): the channel's voices of the sound; stop(): every voice of the channel (0: every sound).
  virtual void Stop_Sound(Clip_Id /*channel*/, const std::optional<Host_Sound>&) {}
  // stopAllSounds.
  virtual void Stop_All_Sounds() {}
  // setVolume, setPan, setTransform: what the channel's sounds are mixed with, in percent.
  virtual void Set_Sound_Mix(Clip_Id /*channel*/, double /*volume*/, double /*ll*/, double /*lr*/, double /*rl*/,
                             double /*rr*/) {}
  // duration: the sound's length; position: where a voice is (nothing once it ended).
  virtual std::optional<double> Sound_Duration_Ms(const Host_Sound&) { return std::nullopt; }
  virtual std::optional<double> Voice_Position_Ms(std::uint64_t /*voice*/) { return std::nullopt; }
  // The voices that ended by themselves since the last call, oldest first
  // (onSoundComplete), with where they were.
  struct Ended_Voice {
    std::uint64_t voice = 0;
    double position_ms = 0;
  };
  virtual std::vector<Ended_Voice> Take_Ended_Voices() { return {}; }
  // loadSound: the bytes of a loaded MP3 file become the sound of the
  // channel (a number the machine chose, above every clip's); false if they
  // are none.
  virtual bool Load_Sound(std::uint64_t /*channel*/, std::string /*bytes*/) { return false; }
  // A channel of a loaded sound is no longer used: its voices end and its sound goes.
  virtual void Unload_Sound(std::uint64_t /*channel*/) {}

  // --- time, chance, input ---
  virtual double Timer_Ms() { return 0; }          // since the movie started (getTimer)
  virtual double Now_Utc_Ms() { return 0; }        // Date: milliseconds since 1970 UTC
  virtual double Local_Offset_Min(double /*utc_ms*/) { return 0; }  // local time minus UTC
  virtual std::uint32_t Random_Seed() { return 0; }
  virtual bool Key_Is_Down(int /*code*/) { return false; }
  virtual int Last_Key_Code() { return 0; }
  virtual int Last_Key_Ascii() { return 0; }
  virtual double Stage_Width() { return 0; }
  virtual double Stage_Height() { return 0; }
  // Stage.scaleMode ("showAll", "noBorder", "exactFit", "noScale") and Stage.align ("LTRB" letters).
  virtual void Set_Stage_Layout(std::u16string_view /*scale_mode*/, std::u16string_view /*align*/) {}
  // Stage.displayState: the host goes to or leaves full screen (the stage's state has changed already); a
  // change the host makes itself it tells the machine through Full_Screen_Changed.
  virtual void Set_Full_Screen(bool /*full*/) {}
  virtual void Show_Mouse(bool /*show*/) {}
  // Keyboard focus (Selection): the text field, button or clip that has it, 0 for none.
  virtual Clip_Id Focus() { return 0; }
  virtual bool Set_Focus(Clip_Id /*0: none*/) { return false; }
  // The selected characters of the focused text field [begin, end) and the caret.
  struct Text_Selection {
    std::int32_t begin = -1, end = -1, caret = -1;
  };
  virtual Text_Selection Selection() { return {}; }
  virtual void Set_Selection(std::int32_t /*begin*/, std::int32_t /*end*/) {}
};

}  // namespace tivolda::flash::script

// A movie with its scripts: the display tree seen by the script machine
// (Script_Host), the tree's events turned into actions and handlers run in
// Adobe's order, the frame's clock and the movie's timers.
//
// Order of a frame, as Adobe's player runs it: DoInitAction and clip
// initialize/construct events first; then, in the order the tree gives them
// (the clip placed last first, each its enterFrame then its frame), frame
// actions, load, enterFrame and unload events, button actions. A clip
// removed with an unload handler stays reachable until the handler ran.
//
// The hosts (flashrun, the control) make one for each movie they show,
// between the tree and its other listeners (Timeline_Sounds hands the
// events on), call Start once the tree stands and Next_Frame instead of
// Display_Tree::Advance.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "builtins/player/host_events.hpp"
#include "clip_events.hpp"
#include "display_tree.hpp"
#include "edit_text.hpp"
#include "host.hpp"
#include "sound_engine.hpp"
#include "vm.hpp"

namespace tivolda::flash {

class Scripted_Movie final : public Display_Events, public Clip_Buttons, public script::Script_Host {
 public:
  // What the movie reaches outside itself.
  class Outside {
   public:
    virtual ~Outside() = default;
    virtual void Trace(std::string_view /*utf8*/) {}
    virtual void Fs_Command(std::u16string_view /*command*/, std::u16string_view /*args*/) {}
    virtual void Get_Url(std::u16string_view /*url*/, std::u16string_view /*target*/) {}
    // Mouse.hide() and show(): the pointer over the movie.
    virtual void Show_Mouse(bool /*show*/) {}
    // Where shared objects are kept (empty: they last as long as the movie).
    virtual std::filesystem::path Shared_Object_Folder() { return {}; }
    // The date scripts see, in milliseconds since 1970 UTC, and the local
    // time zone at a moment (minutes local time is ahead of UTC). Without a
    // wall clock the movie's clock starts at a fixed date, so that the same
    // movie gives the same output (the headless runner).
    virtual std::optional<double> Wall_Clock_Utc_Ms() { return std::nullopt; }
    virtual double Local_Offset_Min(double /*utc_ms*/) { return 0; }
    // Where random() starts; without one, where the recorded movies' starts
    // (the same numbers every run).
    virtual std::optional<std::uint32_t> Random_Seed() { return std::nullopt; }
  };

  // `url` is the movie's address as _url gives it; `folder` the folder its
  // files may be read from (empty: none).
  Scripted_Movie(std::shared_ptr<const Movie> movie, Outside& outside, std::u16string url,
                 std::filesystem::path folder = {});
  ~Scripted_Movie() override;
  Scripted_Movie(const Scripted_Movie&) = delete;
  Scripted_Movie& operator=(const Scripted_Movie&) = delete;

  // The tree stands (made with this, or a listener before it, as its
  // events): the first frame's scripts run.
  void Start(Display_Tree& tree);
  // One frame on: the clock, timers, the tree, the frame's scripts.
  void Next_Frame();
  // Runs what input or a host call queued (button actions, events).
  void Run_Pending();
  // Whether no script has run: frames to come change only what the tree changes.
  bool Quiet() const { return !ran_; }
  // The mouse moved or a button went down or up (the tree knows where).
  void Mouse(script::Mouse_Event e, int wheel_delta = 0);
  // The character the next key's events report (Key.getAscii), 0 for none.
  void Set_Key_Ascii(int ascii) { last_ascii_ = ascii; }
  // Whether the pointer over this button shows the hand (its useHandCursor).
  bool Hand_Cursor(Instance& button);
  script::Vm& vm() { return *vm_; }
  // Where the movie's Sound objects play (set before Start; outlives this),
  // the movie being the stage's layer `layer`.
  void set_sound(Sound_Engine* engine, int layer) {
    sound_ = engine;
    layer_ = layer;
  }
  // The fonts text fields are measured with (textWidth, auto size); none: embedded fonts only.
  void set_device_fonts(Device_Fonts* fonts);

  // --- Display_Events ---
  void Placed(Instance&) override;
  void Removed(Instance&) override;
  void Entering_Frame(Movie_Clip&) override;
  void Frame_Actions(Movie_Clip&, std::size_t frame, Span actions) override;
  void Init_Actions(std::uint16_t sprite, Span actions) override;
  void Button_Transition(Button_Instance&, std::uint16_t condition) override;
  void Key(bool down, int code) override;
  void Character(char32_t c) override;

  // --- Clip_Buttons: clips with onPress, onRelease... handlers ---
  bool Acts_As_Button(Movie_Clip& clip) override;
  void Clip_Transition(Movie_Clip& clip, std::uint16_t condition) override;

  // --- Script_Host: the tree (tree_host.cpp) ---
  using Clip_Id = script::Clip_Id;
  Clip_Id Level(int n) override;
  std::optional<int> Level_Number(Clip_Id id) override;
  Clip_Id Parent(Clip_Id id) override;
  Clip_Id Child(Clip_Id parent, std::u16string_view name, bool case_sensitive) override;
  std::vector<Clip_Id> Children(Clip_Id id) override;
  bool Exists(Clip_Id id) override;
  script::Clip_Kind Kind(Clip_Id id) override;
  std::u16string Name(Clip_Id id) override;
  void Set_Name(Clip_Id id, std::u16string_view name) override;
  int Swf_Version(Clip_Id id) override;
  std::u16string Export_Name(Clip_Id id) override;
  double Bytes_Loaded(Clip_Id id) override { return Bytes_Total(id); }
  double Bytes_Total(Clip_Id id) override;
  void Goto_Frame(Clip_Id id, std::uint32_t frame, bool play) override;
  std::optional<std::uint32_t> Frame_Of_Label(Clip_Id id, std::u16string_view label) override;
  void Play(Clip_Id id) override;
  void Stop(Clip_Id id) override;
  std::vector<Span> Frame_Actions(Clip_Id id, std::uint32_t frame) override;
  Clip_Id Duplicate(Clip_Id id, std::u16string_view name, std::int32_t depth) override;
  Clip_Id Attach(Clip_Id parent, std::u16string_view export_name, std::u16string_view name, std::int32_t depth) override;
  Clip_Id Create_Empty(Clip_Id parent, std::u16string_view name, std::int32_t depth) override;
  bool Construct_Now(Clip_Id id) override;
  void Remove(Clip_Id id) override;
  std::int32_t Depth(Clip_Id id) override;
  void Swap_Depth(Clip_Id id, std::int32_t depth) override;
  Clip_Id At_Depth(Clip_Id parent, std::int32_t depth) override;
  std::int32_t Next_Highest_Depth(Clip_Id id) override;

  // --- Script_Host: properties and geometry (clip_properties.cpp) ---
  script::Host_Value Get_Property(Clip_Id id, script::Clip_Property p) override;
  void Set_Property(Clip_Id id, script::Clip_Property p, const script::Host_Value& v) override;
  std::optional<Matrix> Clip_Matrix(Clip_Id id) override;
  void Set_Clip_Matrix(Clip_Id id, const Matrix& m) override;
  std::optional<Color_Transform> Clip_Color(Clip_Id id) override;
  void Set_Clip_Color(Clip_Id id, const Color_Transform& c) override;
  bool Hit_Test_Point(Clip_Id id, double x, double y, bool shape) override;
  bool Hit_Test(Clip_Id a, Clip_Id b) override;
  std::optional<script::Host_Rect> Bounds(Clip_Id id, Clip_Id space) override;
  void Local_To_Global(Clip_Id id, double& x, double& y) override;
  void Global_To_Local(Clip_Id id, double& x, double& y) override;
  void Draw(Clip_Id id, const Draw_Command& c) override;  // clip_drawing.cpp

  // --- Script_Host: sound (sound_host.cpp) ---
  bool Has_Sound(std::u16string_view linkage) override;
  std::uint64_t Start_Sound(Clip_Id channel, const Host_Sound& sound, double offset_s, int loops) override;
  void Stop_Sound(Clip_Id channel, const std::optional<Host_Sound>& sound) override;
  void Stop_All_Sounds() override;
  void Set_Sound_Mix(Clip_Id channel, double volume, double ll, double lr, double rl, double rr) override;
  std::optional<double> Sound_Duration_Ms(const Host_Sound& sound) override;
  std::optional<double> Voice_Position_Ms(std::uint64_t voice) override;
  std::vector<Ended_Voice> Take_Ended_Voices() override;
  bool Load_Sound(std::uint64_t channel, std::string bytes) override;
  void Unload_Sound(std::uint64_t channel) override;
  // --- Script_Host: text fields, focus and selection (text_fields.cpp) ---
  Clip_Id Create_Text_Field(Clip_Id parent, std::u16string_view name, std::int32_t depth,
                            const script::Host_Rect& r) override;
  std::optional<script::Host_Value> Text_Field_Get(Clip_Id id, std::u16string_view name) override;
  void Text_Field_Set(Clip_Id id, std::u16string_view name, const script::Host_Value& v) override;
  std::optional<Host_Format> Text_Format_Of(Clip_Id id, std::int32_t begin, std::int32_t end) override;
  void Set_Text_Format(Clip_Id id, std::int32_t begin, std::int32_t end, const Host_Format& format) override;
  void Replace_Text(Clip_Id id, std::int32_t begin, std::int32_t end, std::u16string_view text) override;
  Clip_Id Focus() override;
  bool Set_Focus(Clip_Id id) override;
  Text_Selection Selection() override;
  void Set_Selection(std::int32_t begin, std::int32_t end) override;

  // --- Script_Host: the outside ---
  void Get_Url(std::u16string_view url, std::u16string_view target, script::Url_Method) override;

  // --- Script_Host: movies loading movies (movie_loads.cpp) ---
  void Load_Movie(Clip_Id target, std::u16string_view url, script::Url_Method) override;
  void Load_Movie_Level(int level, std::u16string_view url, script::Url_Method) override;
  void Unload_Movie(Clip_Id target) override;
  void Unload_Level(int level) override;
  void Load_Variables(Clip_Id target, std::u16string_view url, script::Url_Method) override;
  Clip_Id Place_Movie(Clip_Id target, int level, const std::string& bytes, std::u16string_view url) override;
  Clip_Id Empty_Movie(Clip_Id target, int level) override;
  void Fs_Command(std::u16string_view command, std::u16string_view args) override;
  void Trace(std::string_view utf8) override { outside_.Trace(utf8); }
  // A movie that asked for the network (FileAttributes) reads no local
  // files, as Adobe's player keeps it from them.
  std::filesystem::path Movie_Folder() override {
    return movie_->file_attributes & 1 ? std::filesystem::path() : folder_;
  }
  double Timer_Ms() override { return time_ms_; }
  double Now_Utc_Ms() override { return outside_.Wall_Clock_Utc_Ms().value_or(kEpochMs + time_ms_); }
  double Local_Offset_Min(double utc_ms) override { return outside_.Local_Offset_Min(utc_ms); }
  std::uint32_t Random_Seed() override { return outside_.Random_Seed().value_or(0); }
  int Last_Key_Code() override { return last_key_; }
  int Last_Key_Ascii() override { return last_ascii_; }
  void Show_Mouse(bool show) override { outside_.Show_Mouse(show); }
  std::filesystem::path Shared_Object_Folder() override { return outside_.Shared_Object_Folder(); }
  bool Key_Is_Down(int code) override;
  double Stage_Width() override { return movie_->stage_width_px(); }
  double Stage_Height() override { return movie_->stage_height_px(); }

 private:
  // The clock starts at a fixed date (Mon Oct 28 21:24:04 2002 UTC, the
  // moment the recorded movies' clock gives): the same movie gives the same output.
  static constexpr double kEpochMs = 1035840244000.0;

  struct Queued {
    enum class Kind : std::uint8_t { Actions, Event, Construct } kind;
    Clip_Id clip = 0;
    Span actions;
    script::Clip_Event event = script::Clip_Event::Load;
  };
  // What the machine knows of an instance.
  struct Entry {
    Instance* instance = nullptr;
    std::weak_ptr<Instance> weak;
    std::shared_ptr<Instance> unloading;  // removed, kept until its unload handlers ran
    Clip_Id removed_parent = 0;
    std::optional<std::int32_t> removed_depth;  // ActionScript's depth while it waits for its unload handlers
    double x_scale = 100, y_scale = 100, rotation = 0;  // as scripts set them (no drift)
    bool transform_known = false;
    std::optional<bool> focus_rect;  // _focusrect as a script set it (none: unset)
    std::string placed_name;  // the name it was placed with (a loaded or unloaded movie's clip takes it again)
  };

  // The engine's owner of a channel's voices and of its settings (0: none).
  Sound_Owner Voice_Owner(Clip_Id channel);
  Sound_Owner Mix_Owner(Clip_Id channel) { return channel == 0 ? 0 : Voice_Owner(channel); }
  Sound_Pointer Sound_Named(const Host_Sound& sound);

  Clip_Id Id_Of(Instance& instance);
  // The movie an instance's timeline comes from (a loaded one's, or the main one).
  const Movie& Movie_Of(Clip_Id id);
  std::shared_ptr<Movie_Clip> Level_Root(const Instance& instance) const;
  std::u16string Url_Of(Clip_Id id);
  std::string Placed_Name(Clip_Id id, const Instance& instance);
  // loadMovieNum(url, 0): the main timeline plays another movie.
  void Replace_Main(const std::shared_ptr<const Movie>& movie);
  // A clip a script makes at a depth (ActionScript's) of `parent`; its construct event waits.
  Clip_Id Make_By_Script(Movie_Clip& parent, std::int32_t depth,
                         const std::function<Instance*(Movie_Clip&, std::int32_t)>& make);
  Instance* Find(Clip_Id id);
  Movie_Clip* Clip(Clip_Id id) { return As<Movie_Clip>(Find(id)); }
  Matrix World(const Instance& i) const;
  void Run_Event(Clip_Id id, script::Clip_Event e);
  void Forget_One(Instance& instance);
  bool Unload(Instance& instance, Clip_Id parent);
  bool Has_Clip_Event(const Instance& i, script::Clip_Event e) const;
  // The version of the movie whose timeline placed the instance (its clip events' layout).
  int Version_Of(const Instance& i) const;
  void Read_Transform(Entry& e);
  void Write_Transform(Entry& e);
  void Clip_Key_Events(script::Clip_Event e);
  // The actions of buttons with a key press condition for this key.
  void Press_Buttons(int key);
  // Text fields (text_fields.cpp): the live field of an edit text (made on first use).
  Edit_Field* Live_Field(Clip_Id id);
  Edit_Field* Live_Field(Edit_Text_Instance& field);
  const Text_Layout& Field_Layout(Edit_Field& field);
  // After a change: the field's bounds follow auto size, the picture is drawn again.
  void Field_Changed(Clip_Id id);
  // The bound variable: the object it lives on and its name; shown in the
  // field (every frame) and written from it (when its text changes).
  script::Object* Variable_Home(Edit_Text_Instance& field, std::u16string& name);
  void Show_Variable(Edit_Text_Instance& field, Clip_Id id, bool clips_only);
  void Show_Variables();
  void Write_Variable(Clip_Id id, std::u16string_view source, bool html);
  // Characters typed or an editing key (backspace, delete, arrows) into the focused input field.
  void Edit_Focused(std::u16string_view typed, int key);

  std::shared_ptr<const Movie> movie_;
  Outside& outside_;
  std::u16string url_;
  std::filesystem::path folder_;
  double time_ms_ = 0;
  std::unique_ptr<script::Vm> vm_;
  Display_Tree* tree_ = nullptr;
  Instance* root_ = nullptr;
  std::unordered_map<Clip_Id, Entry> entries_;
  bool focus_rect_ = true;  // the player's _focusrect: focus shown with a rectangle
  std::unordered_map<const Instance*, Clip_Id> ids_;
  Clip_Id next_id_ = 2;
  std::deque<Queued> queue_;       // frame actions, load, unload, enterFrame, buttons
  std::deque<Queued> init_queue_;  // DoInitAction, initialize, constructors: before the rest
  bool running_queue_ = false;
  bool ran_ = false;  // some script ran
  int unnamed_ = 0;
  // Where a script is making a clip: its construct event waits for Construct_Now.
  const Instance* making_parent_ = nullptr;
  std::int32_t making_depth_ = 0;
  int last_key_ = 0;
  int last_ascii_ = 0;
  std::vector<int> keys_down_;
  std::vector<Clip_Id> unloading_;  // removed clips kept until the queue ran
  // Movies loaded into the tree, kept while the machine lives (its
  // functions point into their actions), with their addresses and files.
  struct Loaded {
    std::shared_ptr<const Movie> movie;
    std::u16string url;
    std::string bytes;
  };
  std::vector<Loaded> loaded_;
  Sound_Engine* sound_ = nullptr;
  int layer_ = 0;
  // Sounds loaded by loadSound, by their channel, oldest first.
  std::vector<std::pair<Clip_Id, Sound_Pointer>> loaded_sounds_;
  std::unique_ptr<Font_Table> font_table_;  // the movie's fonts, for live fields
  Device_Fonts* device_fonts_ = nullptr;
  Clip_Id focus_ = 0;
  Text_Selection selection_;
};

}  // namespace tivolda::flash

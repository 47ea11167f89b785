// The bridge between one movie's display tree and its script machine: the
// tree's events (frames arrived at, clips placed and removed, enterFrame,
// button transitions) become action lists and handlers run in the player's
// order, and the machine's questions (clips by name, properties, timelines,
// depths, geometry) are answered from the tree.
//
// Order within a frame: DoInitAction lists first, then enterFrame, frame
// actions and load events, a parent's before its children's. What a script
// starts (a goto, a new clip) joins the queue and runs after it, within a
// bound on the lists one frame may run; past the bound the frame ends and
// the movie plays on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display_events.hpp"
#include "display_tree.hpp"
#include "host.hpp"
#include "vm.hpp"

namespace tivolda::flash {

class Script_Bridge final : public Display_Events, public script::Script_Host {
 public:
  using Trace_Sink = std::function<void(std::string_view)>;

  explicit Script_Bridge(std::shared_ptr<const Movie> movie);
  ~Script_Bridge() override;
  Script_Bridge(const Script_Bridge&) = delete;
  Script_Bridge& operator=(const Script_Bridge&) = delete;

  // The tree this bridge serves (made with this bridge as its events).
  void Attach(Display_Tree& tree);
  // Where trace() lines go; lines traced before a sink is given are kept
  // (up to a bound) and handed to it.
  void set_trace(Trace_Sink sink);
  // Whether no script has run: frames to come change only what the tree changes.
  bool Quiet() const { return !ran_; }
  // Runs what the tree's changes queued.
  void Run_Pending();
  // After the tree moved one frame on: the queued scripts, the timers, a collection.
  void After_Frame();

  // --- Display_Events ---
  void Placed(Instance&) override;
  void Removed(Instance&) override;
  void Entering_Frame(Movie_Clip&) override;
  void Frame_Actions(Movie_Clip&, std::size_t frame, Span actions) override;
  void Init_Actions(std::uint16_t sprite, Span actions) override;
  void Button_Transition(Button_Instance&, std::uint16_t condition) override;

  // --- Script_Host ---
  script::Clip_Id Level(int n) override;
  std::optional<int> Level_Number(script::Clip_Id) override;
  script::Clip_Id Parent(script::Clip_Id) override;
  script::Clip_Id Child(script::Clip_Id parent, std::u16string_view name, bool case_sensitive) override;
  std::vector<script::Clip_Id> Children(script::Clip_Id) override;
  bool Exists(script::Clip_Id) override;
  script::Clip_Kind Kind(script::Clip_Id) override;
  std::u16string Name(script::Clip_Id) override;
  void Set_Name(script::Clip_Id, std::u16string_view) override;
  int Swf_Version(script::Clip_Id) override;
  double Bytes_Loaded(script::Clip_Id) override;
  double Bytes_Total(script::Clip_Id) override;
  script::Host_Value Get_Property(script::Clip_Id, script::Clip_Property) override;
  void Set_Property(script::Clip_Id, script::Clip_Property, const script::Host_Value&) override;
  void Goto_Frame(script::Clip_Id, std::uint32_t frame, bool play) override;
  std::optional<std::uint32_t> Frame_Of_Label(script::Clip_Id, std::u16string_view label) override;
  void Play(script::Clip_Id) override;
  void Stop(script::Clip_Id) override;
  std::vector<Span> Frame_Actions(script::Clip_Id, std::uint32_t frame) override;
  script::Clip_Id Duplicate(script::Clip_Id, std::u16string_view name, std::int32_t depth) override;
  script::Clip_Id Attach(script::Clip_Id parent, std::u16string_view export_name, std::u16string_view name,
                         std::int32_t depth) override;
  script::Clip_Id Create_Empty(script::Clip_Id parent, std::u16string_view name, std::int32_t depth) override;
  void Remove(script::Clip_Id) override;
  std::int32_t Depth(script::Clip_Id) override;
  void Swap_Depth(script::Clip_Id, std::int32_t depth) override;
  script::Clip_Id At_Depth(script::Clip_Id parent, std::int32_t depth) override;
  std::int32_t Next_Highest_Depth(script::Clip_Id) override;
  bool Hit_Test_Point(script::Clip_Id, double x, double y, bool shape) override;
  bool Hit_Test(script::Clip_Id, script::Clip_Id) override;
  std::optional<script::Host_Rect> Bounds(script::Clip_Id, script::Clip_Id space) override;
  void Local_To_Global(script::Clip_Id, double& x, double& y) override;
  void Global_To_Local(script::Clip_Id, double& x, double& y) override;
  void Trace(std::string_view utf8) override;
  double Timer_Ms() override;
  double Stage_Width() override;
  double Stage_Height() override;

 private:
  struct Job {
    enum class Kind : std::uint8_t { Actions, Event, Handler_Only } kind;
    script::Clip_Id clip = 0;
    Span actions;
    std::uint8_t event = 0;  // a script::Clip_Event
    int nesting = 0;
  };

  script::Clip_Id Id_Of(const Instance& i) const { return i.serial + 1; }
  Instance* Find(script::Clip_Id id) const;
  Movie_Clip* Find_Clip(script::Clip_Id id) const { return As<Movie_Clip>(Find(id)); }
  int Nesting(const Instance& i) const;
  void Queue_Event(Instance& i, std::uint8_t event);
  void Run_Event(const Job& job);
  void Forget(Instance& i);
  Matrix World(const Instance& i) const;
  std::optional<Rect> World_Bounds(const Instance& i) const;
  script::Clip_Id Place_Copy(Movie_Clip& parent, std::int32_t depth, std::uint16_t character,
                             std::u16string_view name);

  std::shared_ptr<const Movie> movie_;
  Display_Tree* tree_ = nullptr;
  std::unique_ptr<script::Vm> vm_;
  std::unordered_map<script::Clip_Id, std::weak_ptr<Instance>> instances_;
  std::vector<Job> init_jobs_, jobs_;
  Trace_Sink sink_;
  std::vector<std::string> held_lines_;
  std::size_t running_ = 0;
  bool ran_ = false;
  std::uint64_t frames_ = 0;
};

}  // namespace tivolda::flash

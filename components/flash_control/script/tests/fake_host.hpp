// A display tree of the tests' own behind Script_Host: named clips with
// numeric properties, frames and labels; trace lines kept; a clock set by
// the test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host.hpp"
#include "value.hpp"

namespace tivolda::flash::script::testing {

class Fake_Host : public Script_Host {
 public:
  struct Clip {
    Clip_Id parent = 0;
    std::u16string name;
    std::int32_t depth = 0;
    std::map<Clip_Property, double> numbers;
    std::uint32_t frame = 1, frames = 1;
    bool playing = true;
    std::map<std::u16string, std::uint32_t> labels;
    std::map<std::uint32_t, std::vector<Span>> actions;
    Matrix matrix;
    Color_Transform color;
  };

  Fake_Host() { clips_[kRoot].frames = 1; }

  static constexpr Clip_Id kRoot = 1;

  Clip_Id Add(Clip_Id parent, const std::u16string& name, std::int32_t depth = 0) {
    const Clip_Id id = next_++;
    Clip& c = clips_[id];
    c.parent = parent;
    c.name = name;
    c.depth = depth;
    return id;
  }
  Clip& At(Clip_Id id) { return clips_.at(id); }
  void Erase(Clip_Id id) { clips_.erase(id); }

  std::vector<std::string> lines;
  // The library's share: files, shared objects, the stage, input.
  std::filesystem::path movie_folder, shared_object_folder;
  double stage_width = 550, stage_height = 400;
  std::map<int, bool> keys_down;
  int last_key = 0, last_ascii = 0;
  Clip_Id focus = 0;
  bool mouse_shown = true;
  std::u16string scale_mode, align;
  std::vector<std::pair<std::u16string, std::u16string>> commands;  // fscommand
  std::vector<std::pair<std::u16string, std::u16string>> urls;      // getURL
  double now_ms = 0;

  Clip_Id Level(int n) override { return n == 0 ? kRoot : 0; }
  std::optional<int> Level_Number(Clip_Id id) override {
    if (id == kRoot) return 0;
    return std::nullopt;
  }
  Clip_Id Parent(Clip_Id id) override {
    const auto it = clips_.find(id);
    return it == clips_.end() ? 0 : it->second.parent;
  }
  Clip_Id Child(Clip_Id parent, std::u16string_view name, bool case_sensitive) override {
    for (const auto& [id, c] : clips_)
      if (c.parent == parent && (case_sensitive ? c.name == name : Equal_Folded(c.name, name))) return id;
    return 0;
  }
  std::vector<Clip_Id> Children(Clip_Id parent) override {
    std::vector<Clip_Id> out;
    for (const auto& [id, c] : clips_)
      if (c.parent == parent && id != kRoot) out.push_back(id);
    return out;
  }
  bool Exists(Clip_Id id) override { return clips_.count(id) != 0; }
  std::u16string Name(Clip_Id id) override { return Exists(id) ? clips_[id].name : std::u16string(); }
  void Set_Name(Clip_Id id, std::u16string_view n) override {
    if (Exists(id)) clips_[id].name = std::u16string(n);
  }
  Host_Value Get_Property(Clip_Id id, Clip_Property p) override {
    if (!Exists(id)) return {};
    Clip& c = clips_[id];
    switch (p) {
      case Clip_Property::Current_Frame: return static_cast<double>(c.frame);
      case Clip_Property::Total_Frames:
      case Clip_Property::Frames_Loaded: return static_cast<double>(c.frames);
      case Clip_Property::Visible: return c.numbers.count(p) ? c.numbers[p] : 1.0;
      case Clip_Property::X_Scale:
      case Clip_Property::Y_Scale:
      case Clip_Property::Alpha: return c.numbers.count(p) ? c.numbers[p] : 100.0;
      default: return c.numbers.count(p) ? c.numbers[p] : 0.0;
    }
  }
  void Set_Property(Clip_Id id, Clip_Property p, const Host_Value& v) override {
    if (!Exists(id)) return;
    if (const auto* d = std::get_if<double>(&v)) clips_[id].numbers[p] = *d;
    if (const auto* b = std::get_if<bool>(&v)) clips_[id].numbers[p] = *b ? 1 : 0;
  }
  void Goto_Frame(Clip_Id id, std::uint32_t frame, bool play) override {
    if (!Exists(id)) return;
    clips_[id].frame = std::min(frame, clips_[id].frames);
    clips_[id].playing = play;
  }
  std::optional<std::uint32_t> Frame_Of_Label(Clip_Id id, std::u16string_view label) override {
    if (!Exists(id)) return std::nullopt;
    for (const auto& [l, f] : clips_[id].labels)
      if (Equal_Folded(l, label)) return f;
    return std::nullopt;
  }
  void Play(Clip_Id id) override {
    if (Exists(id)) clips_[id].playing = true;
  }
  void Stop(Clip_Id id) override {
    if (Exists(id)) clips_[id].playing = false;
  }
  std::vector<Span> Frame_Actions(Clip_Id id, std::uint32_t frame) override {
    if (!Exists(id)) return {};
    const auto it = clips_[id].actions.find(frame);
    return it == clips_[id].actions.end() ? std::vector<Span>{} : it->second;
  }
  Clip_Id Create_Empty(Clip_Id parent, std::u16string_view name, std::int32_t depth) override {
    if (!Exists(parent)) return 0;
    for (auto it = clips_.begin(); it != clips_.end(); ++it)
      if (it->second.parent == parent && it->second.depth == depth && it->first != kRoot) {
        clips_.erase(it);
        break;
      }
    return Add(parent, std::u16string(name), depth);
  }
  void Remove(Clip_Id id) override {
    std::vector<Clip_Id> doomed{id};
    for (std::size_t i = 0; i < doomed.size(); ++i)
      for (const auto& [child, c] : clips_)
        if (c.parent == doomed[i]) doomed.push_back(child);
    for (Clip_Id d : doomed) clips_.erase(d);
  }
  std::int32_t Depth(Clip_Id id) override { return Exists(id) ? clips_[id].depth : 0; }
  void Get_Url(std::u16string_view url, std::u16string_view target, Url_Method) override {
    urls.emplace_back(url, target);
  }
  void Fs_Command(std::u16string_view command, std::u16string_view args) override {
    commands.emplace_back(command, args);
  }
  void Trace(std::string_view line) override { lines.emplace_back(line); }
  double Timer_Ms() override { return now_ms; }
  std::optional<Matrix> Clip_Matrix(Clip_Id id) override {
    if (!Exists(id)) return std::nullopt;
    return clips_[id].matrix;
  }
  void Set_Clip_Matrix(Clip_Id id, const Matrix& m) override {
    if (Exists(id)) clips_[id].matrix = m;
  }
  std::optional<Color_Transform> Clip_Color(Clip_Id id) override {
    if (!Exists(id)) return std::nullopt;
    return clips_[id].color;
  }
  void Set_Clip_Color(Clip_Id id, const Color_Transform& c) override {
    if (Exists(id)) clips_[id].color = c;
  }
  std::filesystem::path Movie_Folder() override { return movie_folder; }
  std::filesystem::path Shared_Object_Folder() override { return shared_object_folder; }
  double Stage_Width() override { return stage_width; }
  double Stage_Height() override { return stage_height; }
  void Set_Stage_Layout(std::u16string_view mode, std::u16string_view a) override {
    scale_mode = std::u16string(mode);
    align = std::u16string(a);
  }
  bool Key_Is_Down(int code) override { return keys_down.count(code) && keys_down[code]; }
  int Last_Key_Code() override { return last_key; }
  int Last_Key_Ascii() override { return last_ascii; }
  void Show_Mouse(bool show) override { mouse_shown = show; }
  Clip_Id Focus() override { return focus; }
  bool Set_Focus(Clip_Id id) override {
    if (id && !Exists(id)) return false;
    focus = id;
    return true;
  }
  double Now_Utc_Ms() override { return 103584024400.25; }

 private:
  std::map<Clip_Id, Clip> clips_;
  Clip_Id next_ = 2;
};

}  // namespace tivolda::flash::script::testing

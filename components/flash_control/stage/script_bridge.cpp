// The bridge: the tree's events queued and run through the machine, and the
// machine's questions answered from the tree (properties in pixels, degrees
// and percents as ActionScript gives them).
#include "script_bridge.hpp"

#include <algorithm>
#include <cmath>

#include "clip_events.hpp"
#include "geometry_query.hpp"
#include "value.hpp"

namespace tivolda::flash {

namespace {

using script::Clip_Event;
using script::Clip_Id;
using script::Clip_Property;
using script::Host_Value;

constexpr std::size_t kMaxJobsPerFrame = 20000;
constexpr std::size_t kMaxHeldLines = 10000;
constexpr double kPi = 3.14159265358979323846;

bool Same_Name(std::u16string_view a, std::u16string_view b, bool case_sensitive) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (!case_sensitive) {
      if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
      if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    }
    if (x != y) return false;
  }
  return true;
}

double Number_Of(const Host_Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::nan("");
}

// A matrix's scales (percent) and rotation (degrees), and back.
struct Parts {
  double x_scale, y_scale, rotation;
};
Parts Parts_Of(const Matrix& m) {
  const double sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  const double rot = std::atan2(m.b, m.a) * 180 / kPi;
  return {sx * 100, (m.determinant() < 0 ? -sy : sy) * 100, rot};
}
void Set_Parts(Matrix& m, const Parts& p) {
  const double r = p.rotation * kPi / 180, sx = p.x_scale / 100, sy = p.y_scale / 100;
  m.a = sx * std::cos(r);
  m.b = sx * std::sin(r);
  m.c = -sy * std::sin(r);
  m.d = sy * std::cos(r);
}

}  // namespace

Script_Bridge::Script_Bridge(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  script::Vm::Options options;
  options.version = movie_->version;
  options.max_recursion = movie_->max_recursion;
  options.time_limit_s = movie_->script_timeout_s;
  vm_ = std::make_unique<script::Vm>(*this, options);
}

Script_Bridge::~Script_Bridge() = default;

void Script_Bridge::Attach(Display_Tree& tree) { tree_ = &tree; }

void Script_Bridge::set_trace(Trace_Sink sink) {
  sink_ = std::move(sink);
  if (!sink_) return;
  for (const std::string& line : held_lines_) sink_(line);
  held_lines_.clear();
}

void Script_Bridge::Trace(std::string_view utf8) {
  if (sink_) {
    sink_(utf8);
  } else if (held_lines_.size() < kMaxHeldLines) {
    held_lines_.emplace_back(utf8);
  }
}

Instance* Script_Bridge::Find(Clip_Id id) const {
  if (tree_ == nullptr || id == 0) return nullptr;
  if (id == Id_Of(tree_->root())) return &tree_->root();
  const auto it = instances_.find(id);
  if (it == instances_.end()) return nullptr;
  const std::shared_ptr<Instance> i = it->second.lock();
  return i && i->parent != nullptr ? i.get() : nullptr;
}

int Script_Bridge::Nesting(const Instance& i) const {
  int n = 0;
  for (const Instance* p = i.parent; p != nullptr && n < 1000; p = p->parent) ++n;
  return n;
}

// --- the tree's events ---

void Script_Bridge::Placed(Instance& i) {
  if (i.parent != nullptr) {
    if (Display_List* list = i.parent->children()) {
      const auto at = list->find(i.depth);
      if (at != list->end() && at->second.get() == &i) instances_[Id_Of(i)] = at->second;
    }
  }
  if (i.kind() != Instance_Kind::Clip) return;
  jobs_.push_back({Job::Kind::Handler_Only, Id_Of(i), {}, static_cast<std::uint8_t>(Clip_Event::Construct), Nesting(i)});
  Queue_Event(i, static_cast<std::uint8_t>(Clip_Event::Load));
}

void Script_Bridge::Queue_Event(Instance& i, std::uint8_t event) {
  jobs_.push_back({Job::Kind::Event, Id_Of(i), {}, event, Nesting(i)});
}

void Script_Bridge::Forget(Instance& i) {
  const Clip_Id id = Id_Of(i);
  if (instances_.erase(id) != 0) vm_->Clip_Removed(id);
  if (Display_List* list = i.children())
    for (auto& [depth, child] : *list) Forget(*child);
}

void Script_Bridge::Removed(Instance& i) {
  if (i.kind() == Instance_Kind::Clip && running_ == 0 && !vm_->disabled()) {
    ++running_;
    Run_Event({Job::Kind::Event, Id_Of(i), {}, static_cast<std::uint8_t>(Clip_Event::Unload), 0});
    --running_;
  }
  Forget(i);
}

void Script_Bridge::Entering_Frame(Movie_Clip& clip) {
  Queue_Event(clip, static_cast<std::uint8_t>(Clip_Event::Enter_Frame));
}

void Script_Bridge::Frame_Actions(Movie_Clip& clip, std::size_t, Span actions) {
  jobs_.push_back({Job::Kind::Actions, Id_Of(clip), actions, 0, Nesting(clip)});
}

void Script_Bridge::Init_Actions(std::uint16_t, Span actions) {
  init_jobs_.push_back({Job::Kind::Actions, 1, actions, 0, 0});
}

void Script_Bridge::Button_Transition(Button_Instance& button, std::uint16_t condition) {
  if (button.parent == nullptr) return;
  for (const Button_Action& a : button.button->actions)
    if ((a.conditions & condition) != 0)
      jobs_.push_back({Job::Kind::Actions, Id_Of(*button.parent), a.actions, 0, 0});
}

void Script_Bridge::Run_Event(const Job& job) {
  Instance* i = Find(job.clip);
  if (i == nullptr) return;
  const auto event = static_cast<Clip_Event>(job.event);
  if (event == Clip_Event::Construct) {
    vm_->Clip_Made(job.clip);
    return;
  }
  if (!i->clip_actions.empty()) {
    for (const script::Clip_Action& a : script::Read_Clip_Actions(i->clip_actions, movie_->version)) {
      if ((a.events & script::Event_Bit(event)) == 0) continue;
      vm_->Run(a.actions, job.clip);
      if (Find(job.clip) == nullptr) return;
    }
  }
  const std::u16string_view handler = script::Handler_Name(event);
  if (!handler.empty()) vm_->Call_Handler(job.clip, handler);
}

void Script_Bridge::Run_Pending() {
  if (tree_ == nullptr || running_ != 0) return;
  ++running_;
  std::size_t done = 0;
  while ((!init_jobs_.empty() || !jobs_.empty()) && done < kMaxJobsPerFrame && !vm_->disabled()) {
    std::vector<Job> batch;
    if (!init_jobs_.empty()) {
      batch.swap(init_jobs_);
    } else {
      batch.swap(jobs_);
      std::stable_sort(batch.begin(), batch.end(), [](const Job& a, const Job& b) { return a.nesting < b.nesting; });
    }
    for (const Job& job : batch) {
      if (++done > kMaxJobsPerFrame || vm_->disabled()) break;
      ran_ = true;
      if (job.kind == Job::Kind::Actions) {
        if (Find(job.clip) != nullptr) vm_->Run(job.actions, job.clip);
      } else {
        Run_Event(job);
      }
    }
  }
  init_jobs_.clear();
  jobs_.clear();
  --running_;
}

void Script_Bridge::After_Frame() {
  ++frames_;
  Run_Pending();
  if (tree_ == nullptr || vm_->disabled()) return;
  ++running_;
  vm_->Run_Timers();
  --running_;
  Run_Pending();
  vm_->Collect();
}

// --- the tree, for the machine ---

Clip_Id Script_Bridge::Level(int n) { return n == 0 && tree_ ? Id_Of(tree_->root()) : 0; }

std::optional<int> Script_Bridge::Level_Number(Clip_Id id) {
  if (tree_ && id == Id_Of(tree_->root())) return 0;
  return std::nullopt;
}

Clip_Id Script_Bridge::Parent(Clip_Id id) {
  Instance* i = Find(id);
  return i && i->parent ? Id_Of(*i->parent) : 0;
}

Clip_Id Script_Bridge::Child(Clip_Id parent, std::u16string_view name, bool case_sensitive) {
  Instance* p = Find(parent);
  if (p == nullptr || p->children() == nullptr) return 0;
  for (const auto& [depth, child] : *p->children())
    if (!child->name.empty() && Same_Name(script::From_Utf8(child->name), name, case_sensitive)) {
      // Only what the tree knows by id answers.
      if (instances_.count(Id_Of(*child)) != 0) return Id_Of(*child);
    }
  return 0;
}

std::vector<Clip_Id> Script_Bridge::Children(Clip_Id id) {
  std::vector<Clip_Id> out;
  Instance* p = Find(id);
  if (p == nullptr || p->children() == nullptr) return out;
  for (const auto& [depth, child] : *p->children())
    if (!child->name.empty() && instances_.count(Id_Of(*child)) != 0) out.push_back(Id_Of(*child));
  return out;
}

bool Script_Bridge::Exists(Clip_Id id) { return Find(id) != nullptr; }

script::Clip_Kind Script_Bridge::Kind(Clip_Id id) {
  Instance* i = Find(id);
  if (i == nullptr) return script::Clip_Kind::Other;
  switch (i->kind()) {
    case Instance_Kind::Clip: return script::Clip_Kind::Movie_Clip;
    case Instance_Kind::Button: return script::Clip_Kind::Button;
    case Instance_Kind::Edit_Text: return script::Clip_Kind::Text_Field;
    default: return script::Clip_Kind::Other;
  }
}

std::u16string Script_Bridge::Name(Clip_Id id) {
  Instance* i = Find(id);
  return i ? script::From_Utf8(i->name) : std::u16string();
}

void Script_Bridge::Set_Name(Clip_Id id, std::u16string_view name) {
  if (Instance* i = Find(id)) i->name = script::To_Utf8(name);
}

int Script_Bridge::Swf_Version(Clip_Id) { return movie_->version; }
double Script_Bridge::Bytes_Loaded(Clip_Id) { return movie_->file_length; }
double Script_Bridge::Bytes_Total(Clip_Id) { return movie_->file_length; }

Matrix Script_Bridge::World(const Instance& i) const {
  Matrix m = i.matrix;
  for (const Instance* p = i.parent; p != nullptr; p = p->parent) m = Matrix::Then(m, p->matrix);
  return m;
}

std::optional<Rect> Script_Bridge::World_Bounds(const Instance& i) const {
  const std::optional<Rect> local = Local_Bounds(i);
  if (!local) return std::nullopt;
  return Transformed(*local, World(i));
}

Host_Value Script_Bridge::Get_Property(Clip_Id id, Clip_Property p) {
  Instance* i = Find(id);
  if (i == nullptr) return {};
  const Parts parts = Parts_Of(i->matrix);
  const auto size = [&](bool width) {
    const std::optional<Rect> b = Local_Bounds(*i);
    if (!b) return 0.0;
    const Rect r = Transformed(*b, i->matrix);
    return (width ? r.x_max - r.x_min : r.y_max - r.y_min) / 20.0;
  };
  Movie_Clip* clip = As<Movie_Clip>(i);
  switch (p) {
    case Clip_Property::X: return i->matrix.tx / 20;
    case Clip_Property::Y: return i->matrix.ty / 20;
    case Clip_Property::X_Scale: return parts.x_scale;
    case Clip_Property::Y_Scale: return parts.y_scale;
    case Clip_Property::Rotation: return parts.rotation;
    case Clip_Property::Alpha: return i->color.mult[3] * 100.0 / 256;
    case Clip_Property::Visible: return i->visible;
    case Clip_Property::Width: return size(true);
    case Clip_Property::Height: return size(false);
    case Clip_Property::Current_Frame: return clip ? static_cast<double>(clip->frame + 1) : 1.0;
    case Clip_Property::Total_Frames:
    case Clip_Property::Frames_Loaded: return clip ? static_cast<double>(clip->frame_count()) : 1.0;
    case Clip_Property::X_Mouse:
    case Clip_Property::Y_Mouse: {
      Point m = World(*i).Inverted().Apply(tree_->mouse());
      return (p == Clip_Property::X_Mouse ? m.x : m.y) / 20;
    }
    case Clip_Property::High_Quality: return 1.0;
    case Clip_Property::Focus_Rect: return 1.0;
    case Clip_Property::Sound_Buf_Time: return 5.0;
    case Clip_Property::Quality: return std::u16string(u"HIGH");
    case Clip_Property::Url: return script::From_Utf8("file:///movie.swf");
    default: return {};
  }
}

void Script_Bridge::Set_Property(Clip_Id id, Clip_Property p, const Host_Value& v) {
  Instance* i = Find(id);
  if (i == nullptr || tree_ == nullptr) return;
  if (p == Clip_Property::Visible) {
    i->visible = std::get_if<bool>(&v) ? *std::get_if<bool>(&v) : Number_Of(v) != 0;
    tree_->Touch();
    return;
  }
  const double n = Number_Of(v);
  if (!std::isfinite(n)) return;
  Parts parts = Parts_Of(i->matrix);
  switch (p) {
    case Clip_Property::X: i->matrix.tx = n * 20; break;
    case Clip_Property::Y: i->matrix.ty = n * 20; break;
    case Clip_Property::X_Scale: parts.x_scale = n; Set_Parts(i->matrix, parts); break;
    case Clip_Property::Y_Scale: parts.y_scale = n; Set_Parts(i->matrix, parts); break;
    case Clip_Property::Rotation: parts.rotation = std::fmod(n, 360); Set_Parts(i->matrix, parts); break;
    case Clip_Property::Alpha: i->color.mult[3] = static_cast<std::int32_t>(std::clamp(n, -1e6, 1e6) * 256 / 100); break;
    case Clip_Property::Width:
    case Clip_Property::Height: {
      const std::optional<Rect> b = Local_Bounds(*i);
      if (!b) return;
      const double local = p == Clip_Property::Width ? b->x_max - b->x_min : b->y_max - b->y_min;
      if (local <= 0) return;
      (p == Clip_Property::Width ? parts.x_scale : parts.y_scale) = n * 20 / local * 100;
      Set_Parts(i->matrix, parts);
      break;
    }
    default: return;
  }
  i->script_transformed = true;
  tree_->Touch();
}

void Script_Bridge::Goto_Frame(Clip_Id id, std::uint32_t frame, bool play) {
  Movie_Clip* clip = Find_Clip(id);
  if (clip == nullptr || tree_ == nullptr) return;
  tree_->Go_To(*clip, frame == 0 ? 0 : frame - 1, play);
}

std::optional<std::uint32_t> Script_Bridge::Frame_Of_Label(Clip_Id id, std::u16string_view label) {
  Movie_Clip* clip = Find_Clip(id);
  if (clip == nullptr) return std::nullopt;
  for (std::size_t f = 0; f < clip->sprite->frames.size(); ++f)
    for (const std::string& l : clip->sprite->frames[f].labels)
      if (Same_Name(script::From_Utf8(l), label, false)) return static_cast<std::uint32_t>(f + 1);
  return std::nullopt;
}

void Script_Bridge::Play(Clip_Id id) {
  if (Movie_Clip* clip = Find_Clip(id)) clip->playing = true;
}

void Script_Bridge::Stop(Clip_Id id) {
  if (Movie_Clip* clip = Find_Clip(id)) clip->playing = false;
}

std::vector<Span> Script_Bridge::Frame_Actions(Clip_Id id, std::uint32_t frame) {
  std::vector<Span> out;
  Movie_Clip* clip = Find_Clip(id);
  if (clip == nullptr || frame == 0 || frame > clip->sprite->frames.size()) return out;
  for (const Control_Tag& tag : clip->sprite->frames[frame - 1].tags)
    if (const auto* a = std::get_if<Do_Action>(&tag)) out.push_back(a->actions);
  return out;
}

Clip_Id Script_Bridge::Place_Copy(Movie_Clip& parent, std::int32_t depth, std::uint16_t character,
                                  std::u16string_view name) {
  Instance* made = tree_->Place(parent, depth + 16384, character, script::To_Utf8(name));
  return made ? Id_Of(*made) : 0;
}

Clip_Id Script_Bridge::Duplicate(Clip_Id id, std::u16string_view name, std::int32_t depth) {
  Instance* i = Find(id);
  Movie_Clip* parent = i ? As<Movie_Clip>(i->parent) : nullptr;
  if (parent == nullptr || i->kind() != Instance_Kind::Clip) return 0;
  const Matrix matrix = i->matrix;
  const Color_Transform color = i->color;
  const Span actions = i->clip_actions;
  const std::uint16_t character = i->character_id;
  const Clip_Id made = Place_Copy(*parent, depth, character, name);
  if (Instance* copy = Find(made)) {
    copy->matrix = matrix;
    copy->color = color;
    copy->clip_actions = actions;
    copy->script_transformed = true;
  }
  return made;
}

Clip_Id Script_Bridge::Attach(Clip_Id parent, std::u16string_view export_name, std::u16string_view name,
                              std::int32_t depth) {
  Movie_Clip* p = Find_Clip(parent);
  if (p == nullptr) return 0;
  for (const auto& [linkage, id] : movie_->exports)
    if (Same_Name(script::From_Utf8(linkage), export_name, false) && movie_->Find<Sprite>(id) != nullptr)
      return Place_Copy(*p, depth, id, name);
  return 0;
}

Clip_Id Script_Bridge::Create_Empty(Clip_Id parent, std::u16string_view name, std::int32_t depth) {
  Movie_Clip* p = Find_Clip(parent);
  if (p == nullptr) return 0;
  Instance* made = tree_->Place_Empty_Clip(*p, depth + 16384, script::To_Utf8(name));
  return made ? Id_Of(*made) : 0;
}

void Script_Bridge::Remove(Clip_Id id) {
  Instance* i = Find(id);
  if (i != nullptr && tree_ != nullptr && i != &tree_->root()) tree_->Remove(*i);
}

std::int32_t Script_Bridge::Depth(Clip_Id id) {
  Instance* i = Find(id);
  // Timeline depths count from -16384 in ActionScript.
  return i ? i->depth - 16384 : 0;
}

void Script_Bridge::Swap_Depth(Clip_Id id, std::int32_t depth) {
  Instance* i = Find(id);
  Movie_Clip* parent = i ? As<Movie_Clip>(i->parent) : nullptr;
  if (parent != nullptr) tree_->Swap_Depths(*parent, i->depth, depth + 16384);
}

Clip_Id Script_Bridge::At_Depth(Clip_Id parent, std::int32_t depth) {
  Instance* p = Find(parent);
  if (p == nullptr || p->children() == nullptr) return 0;
  const auto at = p->children()->find(depth + 16384);
  return at == p->children()->end() ? 0 : Id_Of(*at->second);
}

std::int32_t Script_Bridge::Next_Highest_Depth(Clip_Id id) {
  Instance* p = Find(id);
  if (p == nullptr || p->children() == nullptr || p->children()->empty()) return 0;
  return std::max(0, p->children()->rbegin()->first + 1 - 16384);
}

bool Script_Bridge::Hit_Test_Point(Clip_Id id, double x, double y, bool shape) {
  Instance* i = Find(id);
  if (i == nullptr) return false;
  const Point stage{x * 20, y * 20};
  if (shape) return Instance_Contains(*i, World(*i).Inverted().Apply(stage), *movie_);
  const std::optional<Rect> b = World_Bounds(*i);
  return b && stage.x >= b->x_min && stage.x <= b->x_max && stage.y >= b->y_min && stage.y <= b->y_max;
}

bool Script_Bridge::Hit_Test(Clip_Id a, Clip_Id b) {
  Instance *x = Find(a), *y = Find(b);
  if (x == nullptr || y == nullptr) return false;
  const std::optional<Rect> p = World_Bounds(*x), q = World_Bounds(*y);
  return p && q && p->x_min <= q->x_max && q->x_min <= p->x_max && p->y_min <= q->y_max && q->y_min <= p->y_max;
}

std::optional<script::Host_Rect> Script_Bridge::Bounds(Clip_Id id, Clip_Id space) {
  Instance* i = Find(id);
  if (i == nullptr) return std::nullopt;
  const std::optional<Rect> local = Local_Bounds(*i);
  if (!local) return std::nullopt;
  Instance* s = Find(space);
  const Matrix to = s ? Matrix::Then(World(*i), World(*s).Inverted()) : Matrix{};
  const Rect r = Transformed(*local, to);
  return script::Host_Rect{r.x_min / 20.0, r.y_min / 20.0, r.x_max / 20.0, r.y_max / 20.0};
}

void Script_Bridge::Local_To_Global(Clip_Id id, double& x, double& y) {
  Instance* i = Find(id);
  if (i == nullptr) return;
  const Point p = World(*i).Apply({x * 20, y * 20});
  x = p.x / 20;
  y = p.y / 20;
}

void Script_Bridge::Global_To_Local(Clip_Id id, double& x, double& y) {
  Instance* i = Find(id);
  if (i == nullptr) return;
  const Point p = World(*i).Inverted().Apply({x * 20, y * 20});
  x = p.x / 20;
  y = p.y / 20;
}

double Script_Bridge::Timer_Ms() { return static_cast<double>(frames_) * 1000.0 / std::max(1.0, movie_->frame_rate); }
double Script_Bridge::Stage_Width() { return movie_->stage_width_px(); }
double Script_Bridge::Stage_Height() { return movie_->stage_height_px(); }

}  // namespace tivolda::flash

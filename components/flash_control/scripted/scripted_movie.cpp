// The tree's events turned into scripts, queued and run in Adobe's order;
// the instances the machine knows by number.
#include "scripted_movie.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "unicode.hpp"


namespace tivolda::flash {

using script::Clip_Event;

Scripted_Movie::Scripted_Movie(std::shared_ptr<const Movie> movie, Outside& outside, std::u16string url,
                               std::filesystem::path folder)
    : movie_(std::move(movie)), outside_(outside), url_(std::move(url)), folder_(std::move(folder)) {
  script::Vm::Options o;
  o.version = movie_->version;
  o.max_recursion = movie_->max_recursion ? movie_->max_recursion : 256;
  o.time_limit_s = movie_->script_timeout_s ? movie_->script_timeout_s : 15;
  vm_ = std::make_unique<script::Vm>(*this, o);
  // A movie with edit text has TextField's properties from the start.
  for (const auto& [id, character] : movie_->characters)
    if (std::holds_alternative<std::shared_ptr<const Edit_Text>>(character) && vm_->realm().text_field_made) {
      vm_->realm().text_field_made(*vm_, vm_->realm().textfield_proto);
      break;
    }
}

Scripted_Movie::~Scripted_Movie() = default;

void Scripted_Movie::Start(Display_Tree& tree) {
  tree_ = &tree;
  Id_Of(tree.root());
  Run_Pending();
  Show_Variables();
}

void Scripted_Movie::Next_Frame() {
  if (!tree_) return;
  time_ms_ += 1000.0 / (movie_->frame_rate > 0 ? movie_->frame_rate : 12);
  vm_->Run_Timers();
  tree_->Advance();
  Run_Pending();
  Show_Variables();
  vm_->Collect();
}

// --- instances by number ---

Scripted_Movie::Clip_Id Scripted_Movie::Id_Of(Instance& instance) {
  const auto it = ids_.find(&instance);
  if (it != ids_.end()) return it->second;
  if (!root_) {
    // The root is number 1: while the tree is made, the top of any instance.
    Instance* top = &instance;
    while (top->parent) top = top->parent;
    root_ = top;
    entries_[1].instance = top;
    ids_[top] = 1;
    if (top == &instance) return 1;
  }
  const Clip_Id id = next_id_++;
  Entry& e = entries_[id];
  e.instance = &instance;
  if (instance.parent && instance.parent->children()) {
    const auto at = instance.parent->children()->find(instance.depth);
    if (at != instance.parent->children()->end() && at->second.get() == &instance) e.weak = at->second;
  }
  ids_[&instance] = id;
  return id;
}

Instance* Scripted_Movie::Find(Clip_Id id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  Instance* i = it->second.instance;
  if (id == 1 || it->second.unloading) return i;
  if (it->second.weak.expired()) return nullptr;
  // Alive while its parents lead to the root (or to a clip still unloading).
  for (Instance* p = i; p; p = p->parent) {
    if (p == root_) return i;
    const auto pid = ids_.find(p);
    if (pid != ids_.end() && entries_[pid->second].unloading) return i;
  }
  return nullptr;
}

bool Scripted_Movie::Has_Clip_Event(const Instance& i, Clip_Event e) const {
  if (i.clip_actions.empty()) return false;
  for (const auto& a : script::Read_Clip_Actions(i.clip_actions, movie_->version))
    if (a.events & script::Event_Bit(e)) return true;
  return false;
}

// --- the tree's events ---

void Scripted_Movie::Placed(Instance& instance) {
  // Clips, buttons and texts placed without a name are called instanceN.
  if (instance.name.empty() && (instance.kind() == Instance_Kind::Clip || instance.kind() == Instance_Kind::Button ||
                                instance.kind() == Instance_Kind::Edit_Text))
    instance.name = "instance" + std::to_string(++unnamed_);
  if (auto* field = As<Edit_Text_Instance>(&instance); field && !field->definition->variable.empty()) {
    // A bound field shows its variable at once, or gives it its text.
    Live_Field(*field);
    Show_Variable(*field, Id_Of(*field), false);
  }
  if (instance.kind() != Instance_Kind::Clip) return;
  const Clip_Id id = Id_Of(instance);
  if (Has_Clip_Event(instance, Clip_Event::Initialize))
    init_queue_.push_back({Queued::Kind::Event, id, {}, Clip_Event::Initialize});
  if (instance.parent != making_parent_ || instance.depth != making_depth_)
    init_queue_.push_back({Queued::Kind::Construct, id, {}, Clip_Event::Construct});
  queue_.push_back({Queued::Kind::Event, id, {}, Clip_Event::Load});
}

bool Scripted_Movie::Construct_Now(Clip_Id id) {
  if (!Find(id)) return true;
  vm_->Clip_Made(id, [&] { Run_Event(id, Clip_Event::Construct); });
  return true;
}

void Scripted_Movie::Forget_One(Instance& instance) {
  const auto it = ids_.find(&instance);
  if (it == ids_.end()) return;
  vm_->Clip_Removed(it->second);
  entries_.erase(it->second);
  ids_.erase(it);
}

bool Scripted_Movie::Unload(Instance& instance, Clip_Id parent) {
  // Children first: their unload handlers run before their parent's. A
  // clip with a handler, and every clip above it in what was removed, stay
  // reachable until the queue has run.
  const Clip_Id id = instance.kind() == Instance_Kind::Clip ? Id_Of(instance) : 0;
  bool kept = false;
  if (Display_List* list = instance.children())
    for (auto& [depth, child] : *list) kept |= Unload(*child, id);
  if (!id) {
    Forget_One(instance);
    return kept;
  }
  Entry& e = entries_[id];
  const bool handler = Has_Clip_Event(instance, Clip_Event::Unload) || vm_->Has_Handler(id, u"onUnload");
  if (!handler && !kept) {
    Forget_One(instance);
    return false;
  }
  e.unloading = e.weak.lock();
  if (!e.unloading) {
    Forget_One(instance);
    return false;
  }
  e.removed_parent = parent;
  unloading_.push_back(id);
  if (handler) queue_.push_back({Queued::Kind::Event, id, {}, Clip_Event::Unload});
  return true;
}

void Scripted_Movie::Removed(Instance& instance) {
  const Clip_Id parent = instance.parent ? Id_Of(*instance.parent) : 0;
  // A clip kept for its unload handlers goes below every depth scripts use.
  if (Unload(instance, parent) && instance.kind() == Instance_Kind::Clip)
    entries_[Id_Of(instance)].removed_depth = -32769 - (instance.depth - 16384);
}

void Scripted_Movie::Entering_Frame(Movie_Clip& clip) {
  queue_.push_back({Queued::Kind::Event, Id_Of(clip), {}, Clip_Event::Enter_Frame});
}

void Scripted_Movie::Frame_Actions(Movie_Clip& clip, std::size_t, Span actions) {
  queue_.push_back({Queued::Kind::Actions, Id_Of(clip), actions});
}

void Scripted_Movie::Init_Actions(std::uint16_t, Span actions) {
  init_queue_.push_back({Queued::Kind::Actions, 1, actions});
}

namespace {

// The clip event (onPress...) a button's transition is.
std::optional<Clip_Event> Event_Of_Transition(std::uint16_t condition) {
  using C = Button_Action::Condition;
  static constexpr std::pair<std::uint16_t, Clip_Event> kEvents[] = {
      {C::Idle_To_Over_Up, Clip_Event::Roll_Over},       {C::Over_Up_To_Idle, Clip_Event::Roll_Out},
      {C::Over_Up_To_Over_Down, Clip_Event::Press},      {C::Over_Down_To_Over_Up, Clip_Event::Release},
      {C::Over_Down_To_Out_Down, Clip_Event::Drag_Out},  {C::Out_Down_To_Over_Down, Clip_Event::Drag_Over},
      {C::Out_Down_To_Idle, Clip_Event::Release_Outside}, {C::Idle_To_Over_Down, Clip_Event::Drag_Over},
      {C::Over_Down_To_Idle, Clip_Event::Drag_Out},
  };
  for (const auto& [bit, event] : kEvents)
    if (bit == condition) return event;
  return std::nullopt;
}

}  // namespace

void Scripted_Movie::Button_Transition(Button_Instance& button, std::uint16_t condition) {
  Instance* parent = button.parent;
  if (!parent) return;
  const Clip_Id target = Id_Of(*parent);
  for (const Button_Action& a : button.button->actions)
    if (a.conditions & condition) queue_.push_back({Queued::Kind::Actions, target, a.actions});
  // Then the button object's own handler (onRelease...), if a script gave it one.
  if (const std::optional<Clip_Event> e = Event_Of_Transition(condition))
    queue_.push_back({Queued::Kind::Event, Id_Of(button), {}, *e});
}

namespace {

constexpr Clip_Event kButtonEvents[] = {Clip_Event::Press,    Clip_Event::Release,   Clip_Event::Release_Outside,
                                        Clip_Event::Roll_Over, Clip_Event::Roll_Out, Clip_Event::Drag_Over,
                                        Clip_Event::Drag_Out};

}  // namespace

bool Scripted_Movie::Acts_As_Button(Movie_Clip& clip) {
  // By its onClipEvent-style handlers (on(press) in a clip), or by methods.
  for (Clip_Event e : kButtonEvents)
    if (Has_Clip_Event(clip, e)) return true;
  const auto it = ids_.find(&clip);
  if (it == ids_.end()) return false;
  for (Clip_Event e : kButtonEvents)
    if (vm_->Has_Handler(it->second, script::Handler_Name(e))) return true;
  return false;
}

void Scripted_Movie::Clip_Transition(Movie_Clip& clip, std::uint16_t condition) {
  if (const std::optional<Clip_Event> e = Event_Of_Transition(condition))
    queue_.push_back({Queued::Kind::Event, Id_Of(clip), {}, *e});
}

namespace {

// The key a button's key press condition names for a key code (Key.getCode's):
// the format's numbers for the keys that type nothing, 0 for the others.
int Button_Key_Of(int code) {
  switch (code) {
    case 37: return 1;   // left
    case 39: return 2;   // right
    case 36: return 3;   // home
    case 35: return 4;   // end
    case 45: return 5;   // insert
    case 46: return 6;   // delete
    case 8: return 8;    // backspace
    case 13: return 13;  // enter
    case 38: return 14;  // up
    case 40: return 15;  // down
    case 33: return 16;  // page up
    case 34: return 17;  // page down
    case 9: return 18;   // tab
    case 27: return 19;  // escape
    default: return 0;
  }
}

// Every button of the tree, in the order it is drawn.
void Buttons_Of(Instance& i, std::vector<Button_Instance*>& out) {
  if (auto* b = As<Button_Instance>(&i)) out.push_back(b);
  if (Display_List* list = i.children())
    for (auto& [depth, child] : *list) Buttons_Of(*child, out);
}

}  // namespace

void Scripted_Movie::Press_Buttons(int key) {
  if (!tree_ || key == 0) return;
  std::vector<Button_Instance*> buttons;
  Buttons_Of(tree_->root(), buttons);
  for (Button_Instance* b : buttons) {
    if (!b->parent) continue;
    const Clip_Id target = Id_Of(*b->parent);
    for (const Button_Action& a : b->button->actions)
      if (a.key == key) queue_.push_back({Queued::Kind::Actions, target, a.actions});
  }
}

void Scripted_Movie::Character(char32_t c) {
  // Keys that type a character press the buttons waiting for it.
  if (c >= 32 && c < 128) Press_Buttons(static_cast<int>(c));
  std::u16string typed;
  Append_Utf16(typed, c);
  Edit_Focused(typed, 0);
  Run_Pending();
}

void Scripted_Movie::Key(bool down, int code) {
  last_key_ = code;
  if (down) Press_Buttons(Button_Key_Of(code));
  if (down && code != 13) Edit_Focused({}, code);
  if (down && code == 13) Edit_Focused(u"\r", 0);
  const auto it = std::find(keys_down_.begin(), keys_down_.end(), code);
  if (down && it == keys_down_.end()) keys_down_.push_back(code);
  if (!down && it != keys_down_.end()) keys_down_.erase(it);
  Clip_Key_Events(down ? Clip_Event::Key_Down : Clip_Event::Key_Up);
  Run_Pending();
  if (down) script::Key_Pressed(*vm_);
  else script::Key_Released(*vm_);
}

void Scripted_Movie::Mouse(script::Mouse_Event e, int wheel_delta) {
  // Every clip hears the mouse, by its clip events and its own handlers.
  const Clip_Event event = e == script::Mouse_Event::Down ? Clip_Event::Mouse_Down
                           : e == script::Mouse_Event::Up ? Clip_Event::Mouse_Up
                                                          : Clip_Event::Mouse_Move;
  if (e != script::Mouse_Event::Wheel) {
    std::vector<Clip_Id> clips;
    for (const auto& [id, entry] : entries_)
      if (!entry.unloading && entry.instance) clips.push_back(id);
    std::sort(clips.begin(), clips.end());
    for (Clip_Id id : clips) queue_.push_back({Queued::Kind::Event, id, {}, event});
    Run_Pending();
  }
  script::Mouse_Changed(*vm_, e, wheel_delta);
  Run_Pending();
}

bool Scripted_Movie::Hand_Cursor(Instance& button) {
  // A button shows the hand unless its script object says useHandCursor is false.
  const auto it = ids_.find(&button);
  if (it == ids_.end()) return true;
  script::Object* o = vm_->Clip_Object(it->second);
  if (!o) return true;
  const script::Value v = vm_->Get(o, u"useHandCursor");
  return v.is_undefined() || vm_->To_Boolean(v);
}

bool Scripted_Movie::Key_Is_Down(int code) {
  return std::find(keys_down_.begin(), keys_down_.end(), code) != keys_down_.end();
}

void Scripted_Movie::Clip_Key_Events(Clip_Event e) {
  // Every clip with such a clip event, in the order of the ids.
  std::vector<Clip_Id> clips;
  for (const auto& [id, entry] : entries_)
    if (!entry.unloading && entry.instance && Has_Clip_Event(*entry.instance, e)) clips.push_back(id);
  std::sort(clips.begin(), clips.end());
  for (Clip_Id id : clips) queue_.push_back({Queued::Kind::Event, id, {}, e});
}

void Scripted_Movie::Run_Event(Clip_Id id, Clip_Event e) {
  Instance* i = Find(id);
  if (!i) return;
  if (e != Clip_Event::Unload && entries_[id].unloading) return;
  if (!i->clip_actions.empty()) {
    for (const auto& a : script::Read_Clip_Actions(i->clip_actions, movie_->version))
      if (a.events & script::Event_Bit(e)) {
        ran_ = true;
        vm_->Run(a.actions, id);
      }
  }
  const std::u16string_view handler = script::Handler_Name(e);
  if (!handler.empty() && Find(id)) vm_->Call_Handler(id, handler);
}

void Scripted_Movie::Run_Pending() {
  if (running_queue_ || !tree_) return;
  running_queue_ = true;
  // Bounded: handlers that keep queueing more stop with the frame.
  for (std::size_t guard = 0; guard < 1000000 && (!queue_.empty() || !init_queue_.empty()); ++guard) {
    std::deque<Queued>& from = init_queue_.empty() ? queue_ : init_queue_;
    const Queued q = from.front();
    from.pop_front();
    switch (q.kind) {
      case Queued::Kind::Actions:
        if (Find(q.clip) && !entries_[q.clip].unloading) {
          ran_ = true;
          vm_->Run(q.actions, q.clip);
        }
        break;
      case Queued::Kind::Construct:
        if (Find(q.clip)) vm_->Clip_Made(q.clip, [&] { Run_Event(q.clip, Clip_Event::Construct); });
        break;
      case Queued::Kind::Event:
        Run_Event(q.clip, q.event);
        break;
    }
  }
  queue_.clear();
  init_queue_.clear();
  // What was removed and waited for its unload handlers goes now.
  std::vector<Clip_Id> gone;
  gone.swap(unloading_);
  for (Clip_Id id : gone) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.unloading) continue;
    const std::shared_ptr<Instance> keep = it->second.unloading;
    Forget_One(*keep);
  }
  running_queue_ = false;
}

// --- the outside ---

void Scripted_Movie::Get_Url(std::u16string_view url, std::u16string_view target, script::Url_Method) {
  outside_.Get_Url(url, target);
}

void Scripted_Movie::Fs_Command(std::u16string_view command, std::u16string_view args) {
  outside_.Fs_Command(command, args);
}

}  // namespace tivolda::flash

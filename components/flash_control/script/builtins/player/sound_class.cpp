// Sound: a movie's sounds through the host's sound channels. A Sound made
// on a clip (kept as its path, found again at every call) or on a path
// controls the sounds of the clip that has that path; one made without a target, the movie's
// whole mix. What a channel is mixed with is kept here as Adobe's player
// keeps it, in whole numbers: a volume and four channel shares (ll, lr,
// rl, rr) that setPan writes and getPan reads back; a clip's settings go
// with the clip. A Sound that loads a file (loadSound, from the movie's
// folder only, through the checked file seam) gets a channel of its own,
// with settings of its own, whether the file loads or not.
//
// attachSound takes a sound the movie exports; start(offset, loops) plays
// it on the channel; onSoundComplete runs once a frame for the voices that
// ended by themselves. `duration`, `position` and `id3` are read like
// properties an instance does not own.
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "../data/file_loading.hpp"
#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr std::uint16_t kLocked = Dont_Enum | Dont_Delete | Read_Only;
constexpr int kTable = 500;  // ASnative's number of the class
// Channels of loaded sounds, numbered above every clip's id.
constexpr std::uint64_t kFirstLoadedChannel = std::uint64_t{1} << 62;
constexpr int kMostId3Frames = 64;

struct Mix {
  std::int32_t volume = 100;
  std::int32_t ll = 100, lr = 0, rl = 0, rr = 100;
};

struct Sound_Data final : Native_Data {
  Value target;                // undefined: the movie's mix; else a clip or a path
  std::uint64_t loaded = 0;    // the channel of the file it loads, once loadSound ran
  Text linkage;                // attachSound
  bool attached = false;
  std::uint64_t voice = 0;     // what start() plays now
  double last_position_ms = 0;  // where the last voice was when it ended
  Text address;                 // loadSound
  bool streaming = false;
  std::optional<double> bytes;  // the loaded file's size, once it loaded
  Value id3;

  void Trace(Tracer& t) const override {
    t.Visit(target);
    t.Visit(id3);
  }
  std::optional<Value> Virtual_Property(Vm& vm, Text_View name) override;
};

// What the machine keeps of the movie's sound: the channels' settings, the
// Sound objects whose voices play (for onSoundComplete), the next channel
// of a loaded sound.
struct Sound_Service final : Vm_Service {
  std::unordered_map<Clip_Id, Mix> mixes;
  std::unordered_map<std::uint64_t, Value> playing;  // voice -> its Sound
  std::uint64_t next_loaded = kFirstLoadedChannel;

  void Trace(Tracer& t) const override {
    for (const auto& [voice, sound] : playing) t.Visit(sound);
  }
  void Step(Vm& vm) override;
};

Sound_Data* Data(const Call& call) { return This_Native<Sound_Data>(call); }

// The channel a Sound's calls go to now; nothing when its target names no clip.
std::optional<Clip_Id> Channel(Vm& vm, const Sound_Data& d) {
  if (d.loaded) return d.loaded;
  if (d.target.is_undefined() || d.target.is_null()) return Clip_Id{0};
  const Clip_Id clip = d.target.is_string()
                           ? vm.Clip_Of(vm.Resolve_Path(vm.current_frame(), d.target.string(), nullptr))
                           : vm.Clip_Of(d.target);
  if (!clip) return std::nullopt;
  return clip;
}

std::int32_t Whole(Vm& vm, const Value& v) { return To_Int32(vm.To_Number(v)); }

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The settings of a channel, told to the host when they change.
void Apply(Vm& vm, Clip_Id channel, const Mix& m) {
  vm.Service<Sound_Service>().mixes[channel] = m;
  vm.host().Set_Sound_Mix(channel, m.volume, m.ll, m.lr, m.rl, m.rr);
}

Mix Mix_Of(Vm& vm, Clip_Id channel) {
  auto& mixes = vm.Service<Sound_Service>().mixes;
  const auto it = mixes.find(channel);
  return it == mixes.end() ? Mix{} : it->second;
}

std::int32_t Pan_Of(const Mix& m) {
  return m.ll == 100 ? Wrap(std::abs(std::int64_t{m.rr}) - 100) : Wrap(100 - std::abs(std::int64_t{m.ll}));
}

std::optional<script::Script_Host::Host_Sound> Attached(const Sound_Data& d) {
  if (d.loaded && d.bytes) return Script_Host::Host_Sound{{}, d.loaded};
  if (d.attached) return Script_Host::Host_Sound{std::u16string(d.linkage), 0};
  return std::nullopt;
}

Value Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || o->kind() != Object::Kind::Object || o->native()) return {};
  auto d = std::make_unique<Sound_Data>();
  // A clip is kept as its path: the Sound controls what has that path.
  const Clip_Id clip = vm.Clip_Of(call.arg(0));
  d->target = clip ? Value::String(vm.Target_Of(clip)) : call.arg(0);
  o->set_native(std::move(d));
  return {};
}

Value Get_Volume(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  return Num(Mix_Of(vm, *channel).volume);
}

Value Set_Volume(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  Mix m = Mix_Of(vm, *channel);
  m.volume = Whole(vm, call.arg(0));
  Apply(vm, *channel, m);
  return {};
}

Value Get_Pan(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  return Num(Pan_Of(Mix_Of(vm, *channel)));
}

Value Set_Pan(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  const std::int64_t pan = Whole(vm, call.arg(0));
  Mix m = Mix_Of(vm, *channel);
  m.ll = pan >= 0 ? Wrap(100 - pan) : 100;
  m.rr = pan >= 0 ? 100 : Wrap(100 + pan);
  m.lr = m.rl = 0;
  Apply(vm, *channel, m);
  return {};
}

constexpr const char16_t* kShares[4] = {u"ll", u"lr", u"rl", u"rr"};

Value Get_Transform(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  const Mix m = Mix_Of(vm, *channel);
  const std::int32_t shares[4] = {m.ll, m.lr, m.rl, m.rr};
  Object* o = vm.New_Object();
  for (int i = 0; i < 4; ++i) o->Put(kShares[i], Num(shares[i]));
  return Value::Of(o);
}

// A share the object has of its own, its value converted once; one given
// by a getter (addProperty) counts as 0, the getter not called.
std::optional<std::int32_t> Share(Vm& vm, Object* t, Text_View name) {
  if (!vm.Has_Own(t, name)) return std::nullopt;
  const Property* p = t->Find(name);
  if (!p || p->accessor) return 0;
  return Whole(vm, p->value);
}

Value Set_Transform(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  const Value& t = call.arg(0);
  if (!channel || !t.is_object()) return {};
  Mix m = Mix_Of(vm, *channel);
  // In the player's order.
  const std::pair<const char16_t*, std::int32_t*> shares[4] = {{u"ll", &m.ll}, {u"lr", &m.lr}, {u"rr", &m.rr}, {u"rl", &m.rl}};
  for (const auto& [name, share] : shares)
    if (const auto v = Share(vm, t.object(), name)) *share = *v;
  Apply(vm, *channel, m);
  return {};
}

Value Attach_Sound(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  if (!d || call.count() == 0) return {};
  const Text name = vm.To_String(call.arg(0));
  if (!vm.host().Has_Sound(std::u16string(name))) return {};
  d->linkage = name;
  d->attached = true;
  return {};
}

Value Start(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  const auto sound = d ? Attached(*d) : std::nullopt;
  if (!channel || !sound) return {};
  double offset = call.count() > 0 ? vm.To_Number(call.arg(0)) : 0;
  if (!std::isfinite(offset) || offset < 0) offset = 0;
  const double loops_asked = call.count() > 1 ? vm.To_Number(call.arg(1)) : 1;
  const int loops = std::isfinite(loops_asked) && loops_asked >= 1 ? static_cast<int>(std::min(loops_asked, 1e6)) : 1;
  d->voice = vm.host().Start_Sound(*channel, *sound, offset, loops);
  if (d->voice) {
    d->last_position_ms = 0;
    vm.Service<Sound_Service>().playing[d->voice] = call.this_value;
  }
  return {};
}

Value Stop(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto channel = d ? Channel(vm, *d) : std::nullopt;
  if (!channel) return {};
  if (call.count() == 0) {
    vm.host().Stop_Sound(*channel, std::nullopt);
    return {};
  }
  const Text name = vm.To_String(call.arg(0));
  vm.host().Stop_Sound(*channel, Script_Host::Host_Sound{std::u16string(name), 0});
  return {};
}

std::optional<double> Duration_Of(Vm& vm, const Sound_Data& d) {
  const auto sound = Attached(d);
  if (!sound) return std::nullopt;
  return vm.host().Sound_Duration_Ms(*sound);
}

double Position_Of(Vm& vm, const Sound_Data& d) {
  if (d.voice)
    if (const auto at = vm.host().Voice_Position_Ms(d.voice)) return *at;
  return d.last_position_ms;
}

Value Get_Duration(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  const auto ms = d ? Duration_Of(vm, *d) : std::nullopt;
  return ms ? Num(std::floor(*ms)) : Value{};
}

Value Get_Position(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  if (!d || !Attached(*d)) return {};
  return Num(std::floor(Position_Of(vm, *d)));
}

Value Get_Bytes_Loaded(Vm&, Call& call) {
  Sound_Data* d = Data(call);
  return d && d->bytes ? Num(*d->bytes) : Value{};
}

Value Nothing(Vm&, Call&) { return {}; }

Value Are_Sounds_Inaccessible(Vm&, Call&) { return Value::Boolean(false); }

// The text frames of an ID3 tag (version 2.3/2.4 at the start, version 1
// at the end) as the properties of `id3`.
Object* Read_Id3(Vm& vm, const std::string& bytes) {
  struct Frame_Name {
    const char* id;
    const char16_t* v1_name;
  };
  Object* tags = nullptr;
  const auto put = [&](const char16_t* name, const std::string& latin1) {
    std::u16string text;
    for (unsigned char c : latin1) {
      if (c == 0) break;
      text.push_back(c);
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    if (!tags) tags = vm.New_Object();
    tags->Put(name, Str(text));
  };
  if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0 && (bytes[3] == 3 || bytes[3] == 4)) {
    const auto syncsafe = [&](std::size_t at) {
      std::size_t n = 0;
      for (std::size_t i = 0; i < 4; ++i) n = n << 7 | (static_cast<unsigned char>(bytes[at + i]) & 0x7F);
      return n;
    };
    const std::size_t end = std::min(bytes.size(), 10 + syncsafe(6));
    std::size_t at = 10;
    for (int frames = 0; frames < kMostId3Frames && at + 10 <= end && bytes[at] != 0; ++frames) {
      const std::string id = bytes.substr(at, 4);
      std::size_t size = 0;
      if (bytes[3] == 4) {
        size = syncsafe(at + 4);
      } else {
        for (std::size_t i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + 4 + i]);
      }
      if (size > end - at - 10) break;
      // Latin-1 text frames only (encoding 0): the player's names are the frame ids.
      if (id[0] == 'T' && size > 1 && bytes[at + 10] == 0) {
        const std::u16string name(id.begin(), id.end());
        const std::string text = bytes.substr(at + 11, size - 1);
        if (!tags) tags = vm.New_Object();
        std::u16string value;
        for (unsigned char c : text) {
          if (c == 0) break;
          value.push_back(c);
        }
        tags->Put(name, Str(value));
      }
      at += 10 + size;
    }
  }
  if (bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0) {
    const std::size_t at = bytes.size() - 128;
    put(u"songname", bytes.substr(at + 3, 30));
    put(u"artist", bytes.substr(at + 33, 30));
    put(u"album", bytes.substr(at + 63, 30));
    put(u"year", bytes.substr(at + 93, 4));
    put(u"comment", bytes.substr(at + 97, 30));
  }
  return tags;
}

void Sound_Loaded(Vm& vm, const Value& self, const Load_Result& result) {
  Sound_Data* d = Native_Of<Sound_Data>(self);
  if (!d) return;
  std::optional<std::string> bytes;
  if (result.text) bytes = Read_Movie_File(vm.host().Movie_Folder(), d->address);
  if (!bytes || !vm.host().Load_Sound(d->loaded, *bytes)) {
    vm.Call_Event(self, u"onLoad", {Value::Boolean(false)});
    return;
  }
  d->bytes = static_cast<double>(bytes->size());
  if (Object* tags = Read_Id3(vm, *bytes)) {
    d->id3 = Value::Of(tags);
    vm.Call_Event(self, u"onID3");
  }
  if (d->streaming) {
    d->voice = vm.host().Start_Sound(d->loaded, {{}, d->loaded}, 0, 1);
    if (d->voice) vm.Service<Sound_Service>().playing[d->voice] = self;
  }
  vm.Call_Event(self, u"onLoad", {Value::Boolean(true)});
}

Value Load_Sound(Vm& vm, Call& call) {
  Sound_Data* d = Data(call);
  if (!d || !Channel(vm, *d)) return {};
  auto& service = vm.Service<Sound_Service>();
  if (d->loaded) vm.host().Unload_Sound(d->loaded);
  d->loaded = service.next_loaded++;
  d->bytes.reset();
  d->voice = 0;
  d->address = vm.To_String(call.arg(0));
  d->streaming = vm.To_Boolean(call.arg(1));
  Start_Load(vm, call.this_value, d->address, Sound_Loaded);
  return {};
}

void Sound_Service::Step(Vm& vm) {
  for (const auto& end : vm.host().Take_Ended_Voices()) {
    const auto it = playing.find(end.voice);
    if (it == playing.end()) continue;
    const Value sound = it->second;
    playing.erase(it);
    if (Sound_Data* d = Native_Of<Sound_Data>(sound); d && d->voice == end.voice) {
      d->last_position_ms = end.position_ms;
      d->voice = 0;
    }
    vm.Call_Event(sound, u"onSoundComplete");
  }
  // Voices stopped or dropped are let go.
  for (auto it = playing.begin(); it != playing.end();)
    it = vm.host().Voice_Position_Ms(it->first) ? std::next(it) : playing.erase(it);
}

}  // namespace

std::optional<Value> Sound_Data::Virtual_Property(Vm& vm, Text_View name) {
  if (vm.Same_Text_Folded(name, u"duration")) {
    const auto ms = Duration_Of(vm, *this);
    return ms ? Num(std::floor(*ms)) : Value{};
  }
  if (vm.Same_Text_Folded(name, u"position")) return Attached(*this) ? Num(std::floor(Position_Of(vm, *this))) : Value{};
  if (vm.Same_Text_Folded(name, u"id3")) return id3;
  return std::nullopt;
}

void Install_Sound_Class(Vm& vm) {
  const Class_Parts c = Library_Class(vm, vm.realm().global, u"Sound", Ctor, nullptr);
  constexpr std::uint16_t six = kLocked | Only_From_6;
  Install(vm, c.proto,
          {{u"getPan", Get_Pan, kLocked, Native_Id(kTable, 0)},
           {u"getTransform", Get_Transform, kLocked, Native_Id(kTable, 1)},
           {u"getVolume", Get_Volume, kLocked, Native_Id(kTable, 2)},
           {u"setPan", Set_Pan, kLocked, Native_Id(kTable, 3)},
           {u"setTransform", Set_Transform, kLocked, Native_Id(kTable, 4)},
           {u"setVolume", Set_Volume, kLocked, Native_Id(kTable, 5)},
           {u"stop", Stop, kLocked, Native_Id(kTable, 6)},
           {u"attachSound", Attach_Sound, kLocked, Native_Id(kTable, 7)},
           {u"start", Start, kLocked, Native_Id(kTable, 8)},
           {u"getDuration", Get_Duration, six, Native_Id(kTable, 9)},
           {u"setDuration", Nothing, six, Native_Id(kTable, 10)},
           {u"getPosition", Get_Position, six, Native_Id(kTable, 11)},
           {u"setPosition", Nothing, six, Native_Id(kTable, 12)},
           {u"loadSound", Load_Sound, six, Native_Id(kTable, 13)},
           {u"getBytesLoaded", Get_Bytes_Loaded, six, Native_Id(kTable, 14)},
           {u"getBytesTotal", Get_Bytes_Loaded, six, Native_Id(kTable, 15)},
           {u"areSoundsInaccessible", Are_Sounds_Inaccessible, kLocked | Only_From_9, Native_Id(kTable, 16)}});
  Install_Accessors(vm, c.proto, {{u"checkPolicyFile", Nothing, Nothing, Dont_Enum | Dont_Delete}});
  for (auto& slot : c.proto->slots())
    slot.prop.flags |= slot.prop.accessor ? Dont_Enum | Dont_Delete : kLocked;
}

}  // namespace tivolda::flash::script

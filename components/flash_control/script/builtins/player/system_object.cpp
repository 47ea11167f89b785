// System: capabilities (filled by its Query native, as in Adobe's player,
// with what a stand-alone Windows player reports), security (domains and
// policy files: nothing to grant, no file is fetched), the clipboard and
// settings panel (not reached from a movie), useCodepage, exactSettings.
#include "../library.hpp"
#include "host_events.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

// One row of the capability table. The kind decides which of the two value members Query reads,
// and the other is ignored, so Text rows give 0 as their number and the other rows leave text
// empty.
struct Capability {
  std::u16string_view name;
  enum class Kind : std::uint8_t { Flag, Number, Text } kind;
  // Holds a Flag as 0 or 1 as well as a Number's value.
  double number;
  std::u16string_view text = {};
};

using K = Capability::Kind;
// What a stand-alone Windows player of version 9 gives.
constexpr Capability kCapabilities[] = {
    {u"avHardwareDisable", K::Flag, 0},     {u"hasAccessibility", K::Flag, 0},
    {u"hasAudio", K::Flag, 1},              {u"hasAudioEncoder", K::Flag, 0},
    {u"hasEmbeddedVideo", K::Flag, 1},      {u"hasIME", K::Flag, 0},
    {u"hasMP3", K::Flag, 1},                {u"hasPrinting", K::Flag, 0},
    {u"hasScreenBroadcast", K::Flag, 0},    {u"hasScreenPlayback", K::Flag, 0},
    {u"hasStreamingAudio", K::Flag, 1},     {u"hasStreamingVideo", K::Flag, 1},
    {u"hasTLS", K::Flag, 0},                {u"hasVideoEncoder", K::Flag, 0},
    {u"isDebugger", K::Flag, 0},            {u"language", K::Text, 0, u"en"},
    {u"localFileReadDisable", K::Flag, 0},  {u"manufacturer", K::Text, 0, u"Macromedia Windows"},
    {u"os", K::Text, 0, u"Windows XP"},     {u"pixelAspectRatio", K::Number, 1},
    {u"playerType", K::Text, 0, u"StandAlone"}, {u"screenColor", K::Text, 0, u"color"},
    {u"screenDPI", K::Number, 96},          {u"screenResolutionX", K::Number, kScreenWidth},
    {u"screenResolutionY", K::Number, kScreenHeight},
    {u"serverString", K::Text, 0,
     u"A=t&SA=t&SV=t&EV=t&MP3=t&AE=f&VE=f&ACC=f&PR=f&SP=f&SB=f&DEB=f&V=WIN%209%2C0%2C999%2C0&M=Adobe%20Windows&"
     u"R=1024x768&DP=96&COL=color&AR=1.0&OS=Windows%20XP&L=en&IME=f&PT=StandAlone&AVD=f&LFD=f&WD=f&TLS=f"},
    {u"version", K::Text, 0, u"WIN 9,0,999,0"}, {u"windowlessDisable", K::Flag, 0},
};

// Writes the whole table onto whatever object it is called on, so the target comes in as `this`
// and no argument is read. A `this` that is not an object is left alone.
Value Query(Vm& vm, Call& call) {
  if (!call.this_value.is_object()) return {};
  for (const Capability& c : kCapabilities) {
    // hasAudio's 1 becomes true, while screenDPI's 96 stays a number. The last branch takes every
    // other kind as text, so a new Kind needs its own test before it.
    Value v = c.kind == K::Flag     ? Value::Boolean(c.number != 0)
              : c.kind == K::Number ? Num(c.number)
                                    : Value::String(Text(c.text));
    vm.Set(call.this_value, c.name, v);
  }
  return {};
}

// Shared by the methods that have no effect here: arguments are ignored and the call gives
// undefined.
Value Nothing(Vm&, Call&) { return {}; }

}  // namespace

void Install_System_Object(Vm& vm) {
  Object* system = vm.New_Object();
  vm.realm().global->Put(u"System", Value::Of(system), Dont_Enum);
  Object* capabilities = vm.New_Object();
  system->Put(u"capabilities", Value::Of(capabilities), Dont_Enum | Dont_Delete);
  Object* query = vm.New_Function(Query);
  Number_Native(vm, 11, 0, query);
  // The capabilities object is passed as `this`, so its properties are in place by the time
  // installation ends.
  vm.Call_Function(Value::Of(query), Value::Of(capabilities), {});
  Object* security = vm.New_Object();
  system->Put(u"security", Value::Of(security), Dont_Enum | Dont_Delete);
  Install(vm, security,
          {{u"allowDomain", Nothing},
           {u"allowInsecureDomain", Nothing},
           {u"loadPolicyFile", Nothing},
           {u"chooseLocalSwfPath", Nothing},
           {u"escapeDomain", Nothing}});
  Install(vm, system, {{u"setClipboard", Nothing}, {u"showSettings", Nothing}});
  // Unlike capabilities and security, the two settings lack Dont_Delete.
  system->Put(u"useCodepage", Value::Boolean(false), Dont_Enum);
  // The starting value depends on the movie's version: 6 gives false, 7 gives true.
  system->Put(u"exactSettings", Value::Boolean(vm.version() >= 7), Dont_Enum);
}

}  // namespace tivolda::flash::script

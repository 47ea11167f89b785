// Installs the built-ins and holds their shared helpers.
#include "builtins.hpp"
#include "player/text_objects.hpp"

#include <cmath>

namespace tivolda::flash::script {

// Builds the script world of a machine: Install_Builtins creates the root objects of the realm,
// then runs the class installers, which come back to Install and Make_Class here. Install turns a
// table of names into native functions and also files numbered ones in the realm's natives, so
// that object has to exist before the first table is installed. The remaining helpers convert
// arguments and this for the native methods.
void Install(Vm& vm, Object* o, std::initializer_list<Builtin> table) {
  for (const Builtin& b : table) {
    vm.Define_Method(o, b.name, b.fn, b.id, b.flags);
    // Built-ins with an ASnative number can be asked for by it.
    if (b.id >= 1000) vm.realm().natives->Put(Number_To_String(b.id), o->Find(b.name)->value);
  }
}

// Makes the constructor and links it with proto in both directions. The function's own __proto__
// and constructor links take class_flags in place of their flags, keeping only the Only_From_6 bit
// if they had it. The link from proto back to the function does not follow class_flags.
Object* Make_Class(Vm& vm, Native_Function ctor, Object* proto, std::u16string_view global_name,
                   std::uint16_t flags, std::uint16_t class_flags) {
  Object* f = vm.New_Function(ctor);
  f->Put(u"prototype", Value::Of(proto), class_flags);
  proto->Put(u"constructor", Value::Of(f), Dont_Enum | Dont_Delete);
  // Some classes keep their links read-only too.
  for (const char16_t* link : {u"__proto__", u"constructor"})
    if (Property* p = f->Find(link)) p->flags = static_cast<std::uint16_t>((p->flags & Only_From_6) | class_flags);
  // With an empty name the class is not entered in _global and is reached only through the
  // returned function.
  if (!global_name.empty()) vm.realm().global->Put(global_name, Value::Of(f), flags);
  return f;
}

// Null is ignored, so the result of a failed lookup can be passed in. A prototype the function
// already had is replaced.
void Give_Prototype(Vm& vm, Object* fn) {
  if (!fn) return;
  Object* proto = vm.New_Object();
  proto->Put(u"constructor", Value::Of(fn), Dont_Enum | Dont_Delete);
  fn->Put(u"prototype", Value::Of(proto), Dont_Enum | Dont_Delete);
}

double Arg_Number(Vm& vm, const Call& call, std::size_t i) { return vm.To_Number(call.arg(i)); }

Text Arg_String(Vm& vm, const Call& call, std::size_t i) { return vm.To_String(call.arg(i)); }

// The 32-bit conversion wraps instead of clamping: 4294967297 becomes 1.
std::int32_t Arg_Int(Vm& vm, const Call& call, std::size_t i) { return To_Int32(vm.To_Number(call.arg(i))); }

// Unwraps String, Number and Boolean objects. Another this comes back as it is, so a caller can
// receive a plain object and not only a primitive.
Value This_Primitive(const Call& call) {
  if (Object* o = call.this_object()) {
    if (o->kind() == Object::Kind::String || o->kind() == Object::Kind::Number ||
        o->kind() == Object::Kind::Boolean)
      return o->primitive();
  }
  return call.this_value;
}

void Install_Builtins(Vm& vm) {
  Realm& r = vm.realm();
  // The two objects everything else hangs from.
  r.object_proto = vm.heap().Make(Object::Kind::Object);
  // The object prototype has to exist by now, since both this object and _global are built on it.
  r.function_proto = vm.New_Object(r.object_proto);
  r.global = vm.New_Object(r.object_proto);
  r.registered_classes = vm.heap().Make(Object::Kind::Object);
  // Filled by Install while the classes below are set up, so it is created ahead of them.
  r.natives = vm.heap().Make(Object::Kind::Object);
  Install_Function_Class(vm);
  Install_Object_Class(vm);
  Install_Array_Class(vm);
  Install_String_Class(vm);
  Install_Number_Classes(vm);
  Install_Math(vm);
  Install_Date_Class(vm);
  Install_Error_Class(vm);
  Install_Global_Functions(vm);
  Install_Broadcaster(vm);
  // Display objects: the classes the host's clips are made with.
  Install_Movie_Clip_Class(vm);
  Install_Button_Class(vm);
  r.textfield_proto = vm.New_Object();
  Install_Text_Field_Class(vm);
  Install_Style_Sheet_Class(vm);
  // The player's library.
  Install_Point_And_Rectangle(vm);
  Install_Matrix_Class(vm);
  Install_Transform_Classes(vm);
  Install_Filter_Classes(vm);
  Install_Bitmap_Data_Class(vm);
  Install_Xml_Classes(vm);
  Install_Load_Vars_Class(vm);
  Install_Shared_Object_Class(vm);
  Install_Text_Format_Class(vm);
  Install_Input_Objects(vm);
  Install_Color_Class(vm);
  Install_Sound_Class(vm);
  Install_System_Object(vm);
  Install_Quiet_Objects(vm);
}

}  // namespace tivolda::flash::script

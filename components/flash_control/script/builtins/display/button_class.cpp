// Button: the class of the buttons scripts reach by name. Its prototype
// as Adobe's player has it: enabled and useHandCursor true (the host reads
// useHandCursor for the pointer), getDepth as a clip's, and the version 8
// display properties, which read undefined on the prototype.
#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

Value Nothing(Vm&, Call&) { return {}; }

}  // namespace

void Install_Button_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.button_proto = vm.New_Object();
  Make_Class(vm, Nothing, r.button_proto, u"Button");
  Object* proto = r.button_proto;
  proto->Put(u"enabled", Value::Boolean(true), 0);
  // A clip's getDepth answers for any display object (a button's from version 5).
  const Property* depth = r.movieclip_proto->Find(u"getDepth");
  if (depth && depth->value.is_object() && depth->value.object()->function())
    proto->Put(u"getDepth", Value::Of(vm.New_Function(depth->value.object()->function()->native)), 0);
  proto->Put(u"useHandCursor", Value::Boolean(true), 0);
  Install_Accessors(vm, proto,
                    {{u"blendMode", Nothing, Nothing, 0},
                     {u"cacheAsBitmap", Nothing, Nothing, 0},
                     {u"filters", Nothing, Nothing, 0},
                     {u"scale9Grid", Nothing, Nothing, 0},
                     {u"tabIndex", Nothing, Nothing, 0}});
}

}  // namespace tivolda::flash::script

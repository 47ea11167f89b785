// Number and Boolean: constructors (conversions when called), Number's
// constants and toString(radix).
#include <cfloat>
#include <cmath>
#include <limits>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

// A wrapper constructor: the conversion when called, the object when made with new.
template <Object::Kind kind>
Value Wrapper_Ctor(Vm& vm, Call& call) {
  Value v;
  if constexpr (kind == Object::Kind::Number) {
    v = Value::Number(call.count() ? vm.To_Number(call.arg(0)) : 0);
  } else {
    v = Value::Boolean(call.count() ? vm.To_Boolean(call.arg(0)) : false);
  }
  if (!call.constructing) {
    if (call.count() == 0 && kind == Object::Kind::Boolean) return {};
    return v;
  }
  if (Object* o = call.this_object()) {
    o->set_kind(kind);
    o->set_primitive(v);
  }
  return {};
}

// An object that is not a Number has no number to give (nor text).
bool Not_A_Number_Object(const Call& call) {
  Object* o = call.this_object();
  return o && o->kind() != Object::Kind::Number;
}

Value Number_To_String_Method(Vm& vm, Call& call) {
  if (Not_A_Number_Object(call)) return {};
  const Value p = This_Primitive(call);
  const double n = p.is_number() ? p.number() : vm.To_Number(p);
  int radix = 10;
  if (call.count() > 0 && !call.arg(0).is_undefined()) radix = Arg_Int(vm, call, 0);
  return Value::String(Number_To_String(n, radix));
}

Value Value_Of(Vm&, Call& call) { return This_Primitive(call); }
Value Number_Value_Of(Vm&, Call& call) { return Not_A_Number_Object(call) ? Value{} : This_Primitive(call); }

Value Boolean_To_String(Vm& vm, Call& call) {
  // An object that is not a Boolean has no text to give.
  if (Object* o = call.this_object(); o && o->kind() != Object::Kind::Boolean) return {};
  const Value p = This_Primitive(call);
  return Value::Ascii(vm.To_Boolean(p) ? "true" : "false");
}

}  // namespace

void Install_Number_Classes(Vm& vm) {
  Realm& r = vm.realm();
  r.number_proto = vm.New_Object();
  Object* number = Make_Class(vm, Wrapper_Ctor<Object::Kind::Number>, r.number_proto, u"Number", Dont_Enum,
                              Dont_Enum | Dont_Delete | Read_Only);
  Install(vm, r.number_proto, {{u"toString", Number_To_String_Method}, {u"valueOf", Number_Value_Of}});
  const std::uint16_t constant = Dont_Enum | Dont_Delete | Read_Only;
  number->Put(u"MAX_VALUE", Value::Number(DBL_MAX), constant);
  number->Put(u"MIN_VALUE", Value::Number(4.9406564584124654e-324), constant);
  number->Put(u"NaN", vm.Fresh(Value::Number(std::numeric_limits<double>::quiet_NaN())), constant);
  number->Put(u"NEGATIVE_INFINITY", Value::Number(-std::numeric_limits<double>::infinity()), constant);
  number->Put(u"POSITIVE_INFINITY", Value::Number(std::numeric_limits<double>::infinity()), constant);

  r.boolean_proto = vm.New_Object();
  Make_Class(vm, Wrapper_Ctor<Object::Kind::Boolean>, r.boolean_proto, u"Boolean");
  Install(vm, r.boolean_proto, {{u"toString", Boolean_To_String}, {u"valueOf", Value_Of}});
}

}  // namespace tivolda::flash::script

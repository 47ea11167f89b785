// The values of ActionScript 1 and 2: undefined, null, booleans, numbers
// (doubles), strings (UTF-16, shared and immutable) and objects (owned by the
// heap, referred to by pointer). The conversions of primitives to numbers,
// strings and booleans as each SWF version makes them; objects are turned
// into primitives by the machine (valueOf/toString may run scripts).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tivolda::flash::script {

class Object;

using Text = std::u16string;
using Text_View = std::u16string_view;
using Shared_Text = std::shared_ptr<const Text>;

enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
 public:
  Value() = default;  // undefined
  static Value Null() { return Value(Type::Null); }
  static Value Boolean(bool b) {
    Value v(Type::Boolean);
    v.boolean_ = b;
    return v;
  }
  static Value Number(double n) {
    Value v(Type::Number);
    v.number_ = n;
    return v;
  }
  static Value String(Shared_Text s);
  static Value String(Text s) { return String(std::make_shared<const Text>(std::move(s))); }
  static Value Ascii(std::string_view s);
  // An object, or null when o is null.
  static Value Of(Object* o) {
    if (!o) return Null();
    Value v(Type::Object);
    v.object_ = o;
    return v;
  }

  Type type() const { return type_; }
  bool is_undefined() const { return type_ == Type::Undefined; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_nullish() const { return type_ == Type::Undefined || type_ == Type::Null; }
  bool is_boolean() const { return type_ == Type::Boolean; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_object() const { return type_ == Type::Object; }

  bool boolean() const { return boolean_; }
  double number() const { return number_; }
  const Text& string() const;
  const Shared_Text& shared_string() const { return string_; }
  Object* object() const { return object_; }

 private:
  explicit Value(Type t) : type_(t) {}
  Type type_ = Type::Undefined;
  bool boolean_ = false;
  double number_ = 0;
  Shared_Text string_;
  Object* object_ = nullptr;
};

// Conversions of primitives (an object given here counts as NaN, "" or true;
// the machine converts objects first).
double To_Number(const Value& v, int version);
Text To_String(const Value& v, int version);
bool To_Boolean(const Value& v, int version);

// A string's number: leading white space, a sign, digits with a fraction and
// exponent; at the very start (from version 6) "0x" hexadecimal and a zero
// of octal digits; anything else NaN. "" is NaN from version 5.
double String_To_Number(Text_View s, int version);
// parseInt: radix 0 chooses (from version 6 octal for a leading zero of octal digits, else 10).
double Parse_Int(Text_View s, int radix, int version);
// Flash's form: 15 significant digits, exponent below 1e-5 and from 1e15,
// "NaN", "Infinity", "-Infinity".
Text Number_To_String(double n);
// In a radix from 2 to 36 (integers; Number.prototype.toString(radix)).
Text Number_To_String(double n, int radix);

// ECMAScript's ToInt32 and ToUint32 on a number.
std::int32_t To_Int32(double n);
std::uint32_t To_Uint32(double n);
// ToInteger as the SWF 4 action and parseInt's callers use it (NaN -> 0, toward zero).
double To_Integer(double n);

// Text to and from UTF-8 (invalid bytes become U+FFFD; lone surrogates are
// written as three bytes).
Text From_Utf8(std::string_view s);
std::string To_Utf8(Text_View s);
// Latin-1 bytes (movies before version 6 store text in the system's code page).
Text From_Bytes(std::string_view s);
Text From_Ascii(std::string_view s);

// The name folding of versions before 7: names compare without ASCII case.
Text Fold_Case(Text_View s);
bool Equal_Folded(Text_View a, Text_View b);

}  // namespace tivolda::flash::script

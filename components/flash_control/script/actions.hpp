// The actions of ActionScript 1 and 2 (SWF 3 to 10): one table gives every
// action code its name, the first SWF version that has it and the layout of
// its operands; the rest is derived. Decoding reads from a byte span and
// never outside it: an action whose length runs past the end, or whose
// operands run past their length, ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "characters.hpp"

namespace tivolda::flash::script {

enum class Operands : std::uint8_t {
  None,         // actions below 0x80 carry no length
  Frame,        // u16 frame
  Url,          // url string, target string
  Register,     // u8
  Pool,         // u16 count, strings
  Wait,         // u16 frame, u8 skip
  Name,         // string
  Skip,         // u8 skip
  Function2,    // DefineFunction2
  Try,          // flags, sizes, catch name or register
  Block,        // u16 size (With)
  Push,         // typed values
  Offset,       // s16 branch offset
  Url_Method,   // u8 flags
  Function,     // DefineFunction
  Goto2,        // u8 flags, [u16 bias]
  Mode,         // u8 (StrictMode)
  Empty,        // a length, always 0 (Call)
};

#define TIVOLDA_AVM1_ACTIONS(X)                                   \
  X(0x04, Next_Frame, "NextFrame", 3, None)                       \
  X(0x05, Prev_Frame, "PrevFrame", 3, None)                       \
  X(0x06, Play, "Play", 3, None)                                  \
  X(0x07, Stop, "Stop", 3, None)                                  \
  X(0x08, Toggle_Quality, "ToggleQuality", 3, None)               \
  X(0x09, Stop_Sounds, "StopSounds", 3, None)                     \
  X(0x0A, Add, "Add", 4, None)                                    \
  X(0x0B, Subtract, "Subtract", 4, None)                          \
  X(0x0C, Multiply, "Multiply", 4, None)                          \
  X(0x0D, Divide, "Divide", 4, None)                              \
  X(0x0E, Equals, "Equals", 4, None)                              \
  X(0x0F, Less, "Less", 4, None)                                  \
  X(0x10, And, "And", 4, None)                                    \
  X(0x11, Or, "Or", 4, None)                                      \
  X(0x12, Not, "Not", 4, None)                                    \
  X(0x13, String_Equals, "StringEquals", 4, None)                 \
  X(0x14, String_Length, "StringLength", 4, None)                 \
  X(0x15, String_Extract, "StringExtract", 4, None)               \
  X(0x17, Pop, "Pop", 4, None)                                    \
  X(0x18, To_Integer, "ToInteger", 4, None)                       \
  X(0x1C, Get_Variable, "GetVariable", 4, None)                   \
  X(0x1D, Set_Variable, "SetVariable", 4, None)                   \
  X(0x20, Set_Target2, "SetTarget2", 4, None)                     \
  X(0x21, String_Add, "StringAdd", 4, None)                       \
  X(0x22, Get_Property, "GetProperty", 4, None)                   \
  X(0x23, Set_Property, "SetProperty", 4, None)                   \
  X(0x24, Clone_Sprite, "CloneSprite", 4, None)                   \
  X(0x25, Remove_Sprite, "RemoveSprite", 4, None)                 \
  X(0x26, Trace, "Trace", 4, None)                                \
  X(0x27, Start_Drag, "StartDrag", 4, None)                       \
  X(0x28, End_Drag, "EndDrag", 4, None)                           \
  X(0x29, String_Less, "StringLess", 4, None)                     \
  X(0x2A, Throw, "Throw", 7, None)                                \
  X(0x2B, Cast_Op, "CastOp", 7, None)                             \
  X(0x2C, Implements_Op, "ImplementsOp", 7, None)                 \
  X(0x2D, FS_Command2, "FSCommand2", 7, None)                     \
  X(0x30, Random_Number, "RandomNumber", 4, None)                 \
  X(0x31, MB_String_Length, "MBStringLength", 4, None)            \
  X(0x32, Char_To_Ascii, "CharToAscii", 4, None)                  \
  X(0x33, Ascii_To_Char, "AsciiToChar", 4, None)                  \
  X(0x34, Get_Time, "GetTime", 4, None)                           \
  X(0x35, MB_String_Extract, "MBStringExtract", 4, None)          \
  X(0x36, MB_Char_To_Ascii, "MBCharToAscii", 4, None)             \
  X(0x37, MB_Ascii_To_Char, "MBAsciiToChar", 4, None)             \
  X(0x3A, Delete, "Delete", 5, None)                              \
  X(0x3B, Delete2, "Delete2", 5, None)                            \
  X(0x3C, Define_Local, "DefineLocal", 5, None)                   \
  X(0x3D, Call_Function, "CallFunction", 5, None)                 \
  X(0x3E, Return, "Return", 5, None)                              \
  X(0x3F, Modulo, "Modulo", 5, None)                              \
  X(0x40, New_Object, "NewObject", 5, None)                       \
  X(0x41, Define_Local2, "DefineLocal2", 5, None)                 \
  X(0x42, Init_Array, "InitArray", 5, None)                       \
  X(0x43, Init_Object, "InitObject", 5, None)                     \
  X(0x44, Type_Of, "TypeOf", 5, None)                             \
  X(0x45, Target_Path, "TargetPath", 5, None)                     \
  X(0x46, Enumerate, "Enumerate", 5, None)                        \
  X(0x47, Add2, "Add2", 5, None)                                  \
  X(0x48, Less2, "Less2", 5, None)                                \
  X(0x49, Equals2, "Equals2", 5, None)                            \
  X(0x4A, To_Number, "ToNumber", 5, None)                         \
  X(0x4B, To_String, "ToString", 5, None)                         \
  X(0x4C, Push_Duplicate, "PushDuplicate", 5, None)               \
  X(0x4D, Stack_Swap, "StackSwap", 5, None)                       \
  X(0x4E, Get_Member, "GetMember", 5, None)                       \
  X(0x4F, Set_Member, "SetMember", 5, None)                       \
  X(0x50, Increment, "Increment", 5, None)                        \
  X(0x51, Decrement, "Decrement", 5, None)                        \
  X(0x52, Call_Method, "CallMethod", 5, None)                     \
  X(0x53, New_Method, "NewMethod", 5, None)                       \
  X(0x54, Instance_Of, "InstanceOf", 6, None)                     \
  X(0x55, Enumerate2, "Enumerate2", 6, None)                      \
  X(0x60, Bit_And, "BitAnd", 5, None)                             \
  X(0x61, Bit_Or, "BitOr", 5, None)                               \
  X(0x62, Bit_Xor, "BitXor", 5, None)                             \
  X(0x63, Bit_LShift, "BitLShift", 5, None)                       \
  X(0x64, Bit_RShift, "BitRShift", 5, None)                       \
  X(0x65, Bit_URShift, "BitURShift", 5, None)                     \
  X(0x66, Strict_Equals, "StrictEquals", 6, None)                 \
  X(0x67, Greater, "Greater", 6, None)                            \
  X(0x68, String_Greater, "StringGreater", 6, None)               \
  X(0x69, Extends, "Extends", 7, None)                            \
  X(0x81, Goto_Frame, "GotoFrame", 3, Frame)                      \
  X(0x83, Get_Url, "GetURL", 3, Url)                              \
  X(0x87, Store_Register, "StoreRegister", 5, Register)           \
  X(0x88, Constant_Pool, "ConstantPool", 5, Pool)                 \
  X(0x89, Strict_Mode, "StrictMode", 7, Mode)                     \
  X(0x8A, Wait_For_Frame, "WaitForFrame", 3, Wait)                \
  X(0x8B, Set_Target, "SetTarget", 3, Name)                       \
  X(0x8C, Go_To_Label, "GoToLabel", 3, Name)                      \
  X(0x8D, Wait_For_Frame2, "WaitForFrame2", 4, Skip)              \
  X(0x8E, Define_Function2, "DefineFunction2", 7, Function2)      \
  X(0x8F, Try, "Try", 7, Try)                                     \
  X(0x94, With, "With", 5, Block)                                 \
  X(0x96, Push, "Push", 4, Push)                                  \
  X(0x99, Jump, "Jump", 4, Offset)                                \
  X(0x9A, Get_Url2, "GetURL2", 4, Url_Method)                     \
  X(0x9B, Define_Function, "DefineFunction", 5, Function)         \
  X(0x9D, If, "If", 4, Offset)                                    \
  X(0x9E, Call, "Call", 4, Empty)                                  \
  X(0x9F, Goto_Frame2, "GotoFrame2", 4, Goto2)

enum class Op : std::uint8_t {
  End = 0x00,
#define TIVOLDA_AVM1_ENUM(code, id, name, version, operands) id = code,
  TIVOLDA_AVM1_ACTIONS(TIVOLDA_AVM1_ENUM)
#undef TIVOLDA_AVM1_ENUM
};

struct Action_Info {
  std::uint8_t code;
  std::string_view name;
  std::uint8_t version;
  Operands operands;
};

// The table entry of a code; nullptr for a code no version defines.
const Action_Info* Find_Action(std::uint8_t code);
// Every entry, in code order.
const std::vector<Action_Info>& All_Actions();

// One action as it stands in the bytes.
struct Action {
  std::uint8_t code = 0;
  std::size_t offset = 0;  // of its code byte
  std::size_t next = 0;    // of the action after it
  Span operands;           // its operand bytes (codes from 0x80)
};

// The action at `offset`; nothing at the end of the span, at an End code,
// or when its length runs past the end.
std::optional<Action> Decode_Action(Span code, std::size_t offset);

// Reads operand fields in order; every read past the end marks it failed.
class Operand_Reader {
 public:
  explicit Operand_Reader(Span s) : s_(s) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32();
  double F32();
  double F64();  // the two 32-bit halves, high first, as Push stores them
  // A zero-ended string; the bytes without the zero.
  std::string_view Str();
  void Skip(std::size_t n);
  bool ok() const { return ok_; }
  bool at_end() const { return pos_ >= s_.size; }
  std::size_t position() const { return pos_; }

 private:
  Span s_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

struct Url_Operands {
  std::string_view url, target;
};
struct Wait_Operands {
  std::uint16_t frame = 0;
  std::uint8_t skip = 0;
};
struct Function_Operands {
  struct Param {
    std::uint8_t reg = 0;  // DefineFunction2: 0 is a local by name
    std::string_view name;
  };
  std::string_view name;
  std::vector<Param> params;
  std::uint8_t register_count = 0;  // DefineFunction2
  std::uint16_t flags = 0;          // DefineFunction2
  std::uint16_t code_size = 0;
};
struct Try_Operands {
  bool catch_in_register = false, has_catch = false, has_finally = false;
  std::uint16_t try_size = 0, catch_size = 0, finally_size = 0;
  std::string_view catch_name;
  std::uint8_t catch_register = 0;
};
struct Goto2_Operands {
  bool play = false;
  std::uint16_t bias = 0;
};

std::optional<Url_Operands> Read_Url(Span s);
std::optional<Wait_Operands> Read_Wait(Span s);
std::optional<std::vector<std::string_view>> Read_Pool(Span s);
std::optional<Function_Operands> Read_Function(Span s);   // DefineFunction
std::optional<Function_Operands> Read_Function2(Span s);  // DefineFunction2
std::optional<Try_Operands> Read_Try(Span s);
std::optional<Goto2_Operands> Read_Goto2(Span s);

// DefineFunction2 flag bits.
enum Function2_Flag : std::uint16_t {
  Preload_This = 0x001,
  Suppress_This = 0x002,
  Preload_Arguments = 0x004,
  Suppress_Arguments = 0x008,
  Preload_Super = 0x010,
  Suppress_Super = 0x020,
  Preload_Root = 0x040,
  Preload_Parent = 0x080,
  Preload_Global = 0x100,
};

// One value of a Push.
struct Push_Item {
  enum class Kind : std::uint8_t { String, Float, Null, Undefined, Register, Boolean, Double, Integer, Constant };
  Kind kind = Kind::Undefined;
  std::string_view text;
  double number = 0;
  std::uint16_t index = 0;  // register or constant
  bool boolean = false;
};

// Walks a Push's values; stops (and fails) at an unknown type or a short value.
class Push_Reader {
 public:
  explicit Push_Reader(Span s) : r_(s) {}
  std::optional<Push_Item> Next();

 private:
  Operand_Reader r_;
};

}  // namespace tivolda::flash::script

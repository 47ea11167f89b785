// The built-in classes and global functions, installed into a machine's
// _global. Each class declares its methods once, in a table of names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "vm.hpp"

namespace tivolda::flash::script {

// One built-in method or function of a table.
struct Builtin {
  std::u16string_view name;
  Native_Function fn;
  std::uint16_t flags = Dont_Enum | Dont_Delete;
  int id = 0;
};

// The number ASnative(table, index) names a built-in by.
constexpr int Native_Id(int table, int index) { return table * 1000 + index; }

// Puts every entry of a table on `o` as a native function.
void Install(Vm& vm, Object* o, std::initializer_list<Builtin> table);
// A constructor function with its prototype object linked both ways.
Object* Make_Class(Vm& vm, Native_Function ctor, Object* proto, std::u16string_view global_name,
                   std::uint16_t flags = Dont_Enum, std::uint16_t class_flags = Dont_Enum | Dont_Delete);

// A prototype object for a built-in function, as script functions have one.
void Give_Prototype(Vm& vm, Object* fn);

// Argument helpers.
double Arg_Number(Vm& vm, const Call& call, std::size_t i);
Text Arg_String(Vm& vm, const Call& call, std::size_t i);
std::int32_t Arg_Int(Vm& vm, const Call& call, std::size_t i);

void Install_Builtins(Vm& vm);

// Per class (builtins.cpp calls them in order).
void Install_Object_Class(Vm& vm);
void Install_Function_Class(Vm& vm);
void Install_Array_Class(Vm& vm);
void Install_String_Class(Vm& vm);
void Install_Number_Classes(Vm& vm);  // Number, Boolean
void Install_Math(Vm& vm);
void Install_Date_Class(Vm& vm);
void Install_Error_Class(Vm& vm);
void Install_Global_Functions(Vm& vm);
void Install_Broadcaster(Vm& vm);
void Install_Movie_Clip_Class(Vm& vm);
void Install_Button_Class(Vm& vm);  // after MovieClip: it shares getDepth
void Install_Drawing_Api(Vm& vm, Object* movieclip_proto);  // MovieClip's lineStyle, beginFill, lineTo...
// The player's library (flash.geom, flash.filters, flash.display, XML, LoadVars...).
void Install_Point_And_Rectangle(Vm& vm);
void Install_Matrix_Class(Vm& vm);
void Install_Transform_Classes(Vm& vm);  // ColorTransform, Transform
void Install_Filter_Classes(Vm& vm);
void Install_Bitmap_Data_Class(Vm& vm);
void Install_Xml_Classes(Vm& vm);  // XMLNode, XML
void Install_Load_Vars_Class(Vm& vm);
void Install_Shared_Object_Class(Vm& vm);  // SharedObject, RemoteLSOUsage
void Install_Text_Format_Class(Vm& vm);
void Install_Input_Objects(Vm& vm);  // Key, Mouse, Stage, Selection
void Install_Color_Class(Vm& vm);
void Install_Sound_Class(Vm& vm);
void Install_System_Object(Vm& vm);
// Camera, Microphone, Video, LocalConnection, NetConnection, NetStream, PrintJob, Accessibility, ContextMenu.
void Install_Quiet_Objects(Vm& vm);

// Shared by classes: the text of an array joined (Array.join, toString).
Text Join(Vm& vm, Object* array, const Text& separator);
// The class a linkage name was registered with (Object.registerClass); undefined if none.
Value Registered_Class(Vm& vm, Text_View linkage_name);
// `this` as the number / string a wrapper class method works on.
Value This_Primitive(const Call& call);

}  // namespace tivolda::flash::script

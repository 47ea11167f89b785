// The readers of each tag the engine knows, one function a tag family; the
// variant says which member of the family (DefineShape 1-4, ...). The table
// of tags (tag_table.cpp) names them.
#pragma once

#include "bit_reader.hpp"
#include "reading.hpp"

namespace tivolda::flash {

using Tag_Reader = void (*)(Reading& reading, Bit_Reader& body, int variant, Timeline_Site& site);

// shape_tags.cpp
void Read_Define_Shape(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Define_Morph_Shape(Reading&, Bit_Reader&, int version, Timeline_Site&);
// media_tags.cpp
void Read_Define_Bits(Reading&, Bit_Reader&, int kind, Timeline_Site&);
void Read_Define_Bits_Lossless(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Jpeg_Tables(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Define_Sound(Reading&, Bit_Reader&, int, Timeline_Site&);
// font_tags.cpp
void Read_Define_Font(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Define_Font_Info(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Define_Text(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Define_Edit_Text(Reading&, Bit_Reader&, int, Timeline_Site&);
// button_tags.cpp
void Read_Define_Button(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Define_Button_Cxform(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Define_Button_Sound(Reading&, Bit_Reader&, int, Timeline_Site&);
// timeline_tags.cpp
void Read_Place_Object(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Remove_Object(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Do_Action(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Do_Init_Action(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Start_Sound(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Sound_Stream_Head(Reading&, Bit_Reader&, int version, Timeline_Site&);
void Read_Sound_Stream_Block(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Set_Background(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Frame_Label(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Export_Assets(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_File_Attributes(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Script_Limits(Reading&, Bit_Reader&, int, Timeline_Site&);
void Read_Define_Scaling_Grid(Reading&, Bit_Reader&, int, Timeline_Site&);
// movie_reader.cpp
void Read_Define_Sprite(Reading&, Bit_Reader&, int, Timeline_Site&);

// SOUNDINFO, as StartSound and DefineButtonSound give it.
Sound_Info Read_Sound_Info(Bit_Reader& r);

}  // namespace tivolda::flash

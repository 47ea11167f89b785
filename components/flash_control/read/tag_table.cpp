// The table of tags, and the lookup by code.
#include "tag_table.hpp"

#include <array>

namespace tivolda::flash {

namespace {

constexpr Tag_Place D = Tag_Place::Definition, T = Tag_Place::Timeline;

constexpr Tag_Entry kTags[] = {
    {2, "DefineShape", Read_Define_Shape, 1, D},
    {4, "PlaceObject", Read_Place_Object, 1, T},
    {5, "RemoveObject", Read_Remove_Object, 1, T},
    {6, "DefineBits", Read_Define_Bits, 0, D},
    {7, "DefineButton", Read_Define_Button, 1, D},
    {8, "JPEGTables", Read_Jpeg_Tables, 0, D},
    {9, "SetBackgroundColor", Read_Set_Background, 0, T},
    {10, "DefineFont", Read_Define_Font, 1, D},
    {11, "DefineText", Read_Define_Text, 1, D},
    {12, "DoAction", Read_Do_Action, 0, T},
    {13, "DefineFontInfo", Read_Define_Font_Info, 1, D},
    {14, "DefineSound", Read_Define_Sound, 0, D},
    {15, "StartSound", Read_Start_Sound, 1, T},
    {17, "DefineButtonSound", Read_Define_Button_Sound, 0, D},
    {18, "SoundStreamHead", Read_Sound_Stream_Head, 1, T},
    {19, "SoundStreamBlock", Read_Sound_Stream_Block, 0, T},
    {20, "DefineBitsLossless", Read_Define_Bits_Lossless, 1, D},
    {21, "DefineBitsJPEG2", Read_Define_Bits, 2, D},
    {22, "DefineShape2", Read_Define_Shape, 2, D},
    {23, "DefineButtonCxform", Read_Define_Button_Cxform, 0, D},
    {26, "PlaceObject2", Read_Place_Object, 2, T},
    {28, "RemoveObject2", Read_Remove_Object, 2, T},
    {32, "DefineShape3", Read_Define_Shape, 3, D},
    {33, "DefineText2", Read_Define_Text, 2, D},
    {34, "DefineButton2", Read_Define_Button, 2, D},
    {35, "DefineBitsJPEG3", Read_Define_Bits, 3, D},
    {36, "DefineBitsLossless2", Read_Define_Bits_Lossless, 2, D},
    {37, "DefineEditText", Read_Define_Edit_Text, 0, D},
    {39, "DefineSprite", Read_Define_Sprite, 0, D},
    {43, "FrameLabel", Read_Frame_Label, 0, T},
    {45, "SoundStreamHead2", Read_Sound_Stream_Head, 2, T},
    {46, "DefineMorphShape", Read_Define_Morph_Shape, 1, D},
    {48, "DefineFont2", Read_Define_Font, 2, D},
    {56, "ExportAssets", Read_Export_Assets, 0, D},
    {59, "DoInitAction", Read_Do_Init_Action, 0, D},
    {62, "DefineFontInfo2", Read_Define_Font_Info, 2, D},
    {65, "ScriptLimits", Read_Script_Limits, 0, D},
    {69, "FileAttributes", Read_File_Attributes, 0, D},
    {70, "PlaceObject3", Read_Place_Object, 3, T},
    {75, "DefineFont3", Read_Define_Font, 3, D},
    {78, "DefineScalingGrid", Read_Define_Scaling_Grid, 0, D},
    {83, "DefineShape4", Read_Define_Shape, 4, D},
    {84, "DefineMorphShape2", Read_Define_Morph_Shape, 2, D},
    {89, "StartSound2", Read_Start_Sound, 2, T},
    {90, "DefineBitsJPEG4", Read_Define_Bits, 4, D},
};

// Codes are 10 bits: a direct index.
struct Index {
  std::array<const Tag_Entry*, 1024> by_code{};
  Index() {
    for (const Tag_Entry& e : kTags) by_code[e.code] = &e;
  }
};

}  // namespace

const Tag_Entry* Find_Tag(std::uint16_t code) {
  static const Index index;
  return code < index.by_code.size() ? index.by_code[code] : nullptr;
}

}  // namespace tivolda::flash

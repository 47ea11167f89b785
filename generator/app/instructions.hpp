// The instructions page: its text and the maker's two addresses, which stand
// as hyperlinks on the text's last lines.
#pragma once

namespace tivolda {

inline constexpr wchar_t kMakerHomePage[] = L"http://www.korvane.com/";
inline constexpr wchar_t kMakerEmail[] = L"support@korvane.com";
inline constexpr wchar_t kMakerEmailTarget[] = L"mailto:support@korvane.com";

#define TIVOLDA_TWELVE_SPACES L"            "
inline constexpr wchar_t kInstructionsText[] =
    L"第一步：把“游戏生成设置”里的每一项都设置好，尤其是编译器目录、EXE文件图标、LOGO图标、按钮点击声音、过度广告Flash 。"
    L"\r\n\r\n"
    L"第二步：如果是批量游戏生成，那么请点击“批量游戏生成”选项卡，把Flash文件添加到任务列表中，选中你需要生成的文件，点击“批量生成EXE文件”，等待片刻便可。如果只是单个游戏生成的，那么就在“单个游戏生成”选项卡里操作，这里更简单了，不一一说明。"
    L"\r\n\r\n"
    L"需要说明的是：1、如果是批量游戏生成，请先自行在Flash文件所在的目录里建立一个同名的 “HTM文件” （例如：Flash文件是"
    L"\"魂斗罗.swf\""
    L"，那么介绍文件就是"
    L"\"魂斗罗.htm\""
    L"），用来介绍游戏或者说明游戏的操作方式，内容可以是存文本，也可以是网页代码。  2、添加任务到列表中的时候软件会自动读取游戏介绍文件(HTM文件)里的第一行用【】括起来的内容作为生成的exe文件的窗口标题，因此，可以在此定义生成的exe文件的窗口标题。"
    L"\r\n\r\n\r\n"
    TIVOLDA_TWELVE_SPACES L"官方主页：\r\n\r\n"
    TIVOLDA_TWELVE_SPACES L"联系信箱：\r\n\r\n"
    TIVOLDA_TWELVE_SPACES L"软件版本： ";
#undef TIVOLDA_TWELVE_SPACES

}  // namespace tivolda

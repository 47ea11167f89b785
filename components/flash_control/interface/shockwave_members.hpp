// The members of IShockwaveFlash after those of IDispatch, in vtable order:
// the order in which hosts call them by slot. Properties appear as their
// get_ and put_ halves.
#pragma once

#include <cstddef>

namespace tivolda::flash {

inline constexpr const char* kShockwaveMembers[] = {
    "get_ReadyState", "get_TotalFrames", "get_Playing", "put_Playing", "get_Quality", "put_Quality",
    "get_ScaleMode", "put_ScaleMode", "get_AlignMode", "put_AlignMode", "get_BackgroundColor",
    "put_BackgroundColor", "get_Loop", "put_Loop", "get_Movie", "put_Movie", "get_FrameNum", "put_FrameNum",
    "SetZoomRect", "Zoom", "Pan", "Play", "Stop", "Back", "Forward", "Rewind", "StopPlay", "GotoFrame",
    "CurrentFrame", "IsPlaying", "PercentLoaded", "FrameLoaded", "FlashVersion", "get_WMode", "put_WMode",
    "get_SAlign", "put_SAlign", "get_Menu", "put_Menu", "get_Base", "put_Base", "get_Scale", "put_Scale",
    "get_DeviceFont", "put_DeviceFont", "get_EmbedMovie", "put_EmbedMovie", "get_BGColor", "put_BGColor",
    "get_Quality2", "put_Quality2", "LoadMovie", "TGotoFrame", "TGotoLabel", "TCurrentFrame", "TCurrentLabel",
    "TPlay", "TStopPlay", "SetVariable", "GetVariable", "TSetProperty", "TGetProperty", "TCallFrame",
    "TCallLabel", "TSetPropertyNum", "TGetPropertyNum", "TGetPropertyAsNumber", "get_SWRemote", "put_SWRemote",
    "get_FlashVars", "put_FlashVars", "get_AllowScriptAccess", "put_AllowScriptAccess", "get_MovieData",
    "put_MovieData", "get_InlineData", "put_InlineData", "get_SeamlessTabbing", "put_SeamlessTabbing",
    "EnforceLocalSecurity", "get_Profile", "put_Profile", "get_ProfileAddress", "put_ProfileAddress",
    "get_ProfilePort", "put_ProfilePort", "CallFunction", "SetReturnValue", "DisableLocalSecurity",
    "get_AllowNetworking", "put_AllowNetworking", "get_AllowFullScreen", "put_AllowFullScreen",
    "get_AllowFullScreenInteractive", "put_AllowFullScreenInteractive", "get_IsDependent", "put_IsDependent",
};

inline constexpr std::size_t kShockwaveMemberCount = sizeof kShockwaveMembers / sizeof kShockwaveMembers[0];

// IUnknown's three and IDispatch's four slots come first.
inline constexpr std::size_t kFirstShockwaveSlot = 7;

}  // namespace tivolda::flash

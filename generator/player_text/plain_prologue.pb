
EnableExplicit

; ---------------------------------------------------------------------------
; Tivolda player. Generated around this text: the settings constants and the
; data section with the game's media files.
; ---------------------------------------------------------------------------

; The Flash control lives in the control container of atl.dll.
Import "atl.lib"
  AtlAxWinInit()
  AtlAxCreateControl(url.p-unicode, win.l, stream.l, iunknown.l)
  AtlAxGetControl(win.l, iunknown.l)
EndImport

; The control's interface, every method in the order of its type library.
Interface IShockwaveFlash Extends IDispatch
  get_ReadyState(pVal.i)
  get_TotalFrames(pVal.i)
  get_Playing(pVal.i)
  put_Playing(pVal.w)
  get_Quality(pVal.i)
  put_Quality(pVal.l)
  get_ScaleMode(pVal.i)
  put_ScaleMode(pVal.l)
  get_AlignMode(pVal.i)
  put_AlignMode(pVal.l)
  get_BackgroundColor(pVal.i)
  put_BackgroundColor(pVal.l)
  get_Loop(pVal.i)
  put_Loop(pVal.w)
  get_Movie(pVal.i)
  put_Movie(pVal.p-bstr)
  get_FrameNum(pVal.i)
  put_FrameNum(pVal.l)
  SetZoomRect(RectLeft.l, RectTop.l, RectRight.l, RectBottom.l)
  Zoom(factor.l)
  Pan(x.l, y.l, mode.l)
  Play()
  Stop()
  Back()
  Forward()
  Rewind()
  StopPlay()
  GotoFrame(FrameNum.l)
  CurrentFrame(FrameNum.i)
  IsPlaying(Playing.i)
  PercentLoaded(percent.i)
  FrameLoaded(FrameNum.l, loaded.i)
  FlashVersion(version.i)
  get_WMode(pVal.i)
  put_WMode(pVal.p-bstr)
  get_SAlign(pVal.i)
  put_SAlign(pVal.p-bstr)
  get_Menu(pVal.i)
  put_Menu(pVal.w)
  get_Base(pVal.i)
  put_Base(pVal.p-bstr)
  get_Scale(pVal.i)
  put_Scale(pVal.p-bstr)
  get_DeviceFont(pVal.i)
  put_DeviceFont(pVal.w)
  get_EmbedMovie(pVal.i)
  put_EmbedMovie(pVal.w)
  get_BGColor(pVal.i)
  put_BGColor(pVal.p-bstr)
  get_Quality2(pVal.i)
  put_Quality2(pVal.p-bstr)
  LoadMovie(layer.l, url.p-bstr)
  TGotoFrame(target.p-bstr, FrameNum.l)
  TGotoLabel(target.p-bstr, FrameLabel.p-bstr)
  TCurrentFrame(target.p-bstr, FrameNum.i)
  TCurrentLabel(target.p-bstr, pVal.i)
  TPlay(target.p-bstr)
  TStopPlay(target.p-bstr)
  SetVariable(name.p-bstr, value.p-bstr)
  GetVariable(name.p-bstr, pVal.i)
  TSetProperty(target.p-bstr, property.l, value.p-bstr)
  TGetProperty(target.p-bstr, property.l, pVal.i)
  TCallFrame(target.p-bstr, FrameNum.l)
  TCallLabel(target.p-bstr, FrameLabel.p-bstr)
  TSetPropertyNum(target.p-bstr, property.l, value.d)
  TGetPropertyNum(target.p-bstr, property.l, pVal.i)
  TGetPropertyAsNumber(target.p-bstr, property.l, pVal.i)
  get_SWRemote(pVal.i)
  put_SWRemote(pVal.p-bstr)
  get_FlashVars(pVal.i)
  put_FlashVars(pVal.p-bstr)
  get_AllowScriptAccess(pVal.i)
  put_AllowScriptAccess(pVal.p-bstr)
  get_MovieData(pVal.i)
  put_MovieData(pVal.p-bstr)
  get_InlineData(ppIUnknown.i)
  put_InlineData(pIUnknown.i)
  get_SeamlessTabbing(pVal.i)
  put_SeamlessTabbing(pVal.w)
  EnforceLocalSecurity()
  get_Profile(pVal.i)
  put_Profile(pVal.w)
  get_ProfileAddress(pVal.i)
  put_ProfileAddress(pVal.p-bstr)
  get_ProfilePort(pVal.i)
  put_ProfilePort(pVal.l)
  CallFunction(request.p-bstr, response.i)
  SetReturnValue(returnValue.p-bstr)
  DisableLocalSecurity()
  get_AllowNetworking(pVal.i)
  put_AllowNetworking(pVal.p-bstr)
  get_AllowFullScreen(pVal.i)
  put_AllowFullScreen(pVal.p-bstr)
  get_AllowFullScreenInteractive(pVal.i)
  put_AllowFullScreenInteractive(pVal.p-bstr)
  get_IsDependent(pVal.i)
  put_IsDependent(pVal.w)
EndInterface

; Every object of the player by its number.
Enumeration
  #Timer_Show_AD
  #File_ID
  #Window_Main
  #Frame3D_Main
  #WebGadget_New
  #WebGadget_Hot
  #Image_Logo
  #Panel_Left
  #Web_Discuss
  #Button_Begin
  #Button_New
  #Button_Hot
  #Web_AD
  #Web_Game_HowTo
  #Web_Game_List
  #Button_Up
  #Button_Down
  #Button_NoSound
  #Button_FullScreen
  #Button_Reload
EndEnumeration

UseJPEGImageDecoder()

; The settings constants, assigned by the generated lines below.
Global Home_Page$, New_Game_URL$, Hot_Game_URL$, Game_List_URL$, Discuss_URL$, AD_URL$
Global RequestName$, Program_Title$, Wait_Time, Flash_AD$, Flash_ID$

; What the player keeps while it runs.
Global ImageLogo, Temp_Dir$, Movie$, Game_HowTo_URL$, Quit, Fullscreen, Sound_Opened

; The logo, the sound system and the click sound come first.
If CatchImage(0, ?ImageLogo)
  ImageLogo = ImageID(0)
EndIf

; No sound function may be called once InitSound has failed.
Sound_Opened = InitSound()
If Sound_Opened
  CatchSound(0, ?Click_Sound)
Else
  MessageRequester("Error", "Can't open DirectX or no sound card is available", #PB_MessageRequester_Error)
  Quit = #True
EndIf

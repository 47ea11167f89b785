;@ The player's program text, both variants in one. The lines between ;@skin
;@ and ;@end are the skin variant's only; those between ;@plain and ;@end (or
;@ the ;@skin that follows) are the plain variant's only; every other line is
;@ both variants'. ;@generated stands where the generator writes the settings
;@ constants and the data section: before it is the prologue, after it the
;@ body. Lines that start with ;@ are never written.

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
;@skin
  #Skin_Library
;@end
EndEnumeration

UseJPEGImageDecoder()

; The settings constants, assigned by the generated lines below.
Global Home_Page$, New_Game_URL$, Hot_Game_URL$, Game_List_URL$, Discuss_URL$, AD_URL$
;@plain
Global RequestName$, Program_Title$, Wait_Time, Flash_AD$, Flash_ID$
;@skin
Global RequestName$, Program_Title$, Wait_Time, Flash_AD$, Flash_ID$, Skin_File$
;@end

; What the player keeps while it runs.
;@plain
Global ImageLogo, Temp_Dir$, Movie$, Game_HowTo_URL$, Quit, Fullscreen, Sound_Opened
;@skin
Global ImageLogo, Temp_Dir$, Movie$, Game_HowTo_URL$, Skin_Library$, Quit, Fullscreen, Sound_Opened
; Whether this run wrote both the skin library and the skin file.
Global Skin_Written
;@end
; The view that the middle column shows outside full screen: #Frame3D_Main,
; #WebGadget_New or #WebGadget_Hot.
Global Middle_View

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
;@generated
;@plain

;@end
   IID_ShockwaveFlash:
      Data.l $D27CDB6C
      Data.u $AE6D, $11CF
      Data.a $96, $B8, $44, $45, $53, $54, $00, $00
EndDataSection
;@skin

; The skin library's exports, called by name; every result is ignored.
Prototype Proto_InitSkinMagicLib(hWnd.i, Application.p-ascii, Reserved1.p-ascii, Reserved2.i)
Prototype Proto_LoadSkinFile(SkinFile.p-ascii)
Prototype Proto_SetWindowSkin(hWnd.i, SkinName.p-ascii)
Prototype Proto_ExitSkinMagicLib()
;@end

; ---------------------------------------------------------------------------
; Files and sounds
; ---------------------------------------------------------------------------

; How many names of its own folder a run tries, and the Windows values that
; the folder and path procedures below pass.
#Own_Folder_Attempts = 100
#Attribute_Normal = $80
#Ansi_Code_Page = 0
#No_Best_Fit_Characters = $400

; Writes the bytes between two data labels into a file, creating it or
; emptying it first. #False when the file cannot be created or does not
; take every byte.
Procedure Write_Block(Path$, *Start, *Finish)
  Protected Written
  If CreateFile(#File_ID, Path$)
    Written = WriteData(#File_ID, *Start, *Finish - *Start)
    CloseFile(#File_ID)
    ProcedureReturn Bool(Written = *Finish - *Start)
  EndIf
  ProcedureReturn #False
EndProcedure

; This run's own folder in the temporary folder, made new, ending with "\":
; "Tivolda-", the process number, "-" and the first number from 1 whose
; folder could be made, so that a folder of another player or of an earlier
; run is never taken. "" when none could be made.
Procedure.s Make_Own_Folder(Parent$)
  Protected Attempt, Folder$
  For Attempt = 1 To #Own_Folder_Attempts
    Folder$ = Parent$ + "Tivolda-" + Str(GetCurrentProcessId_()) + "-" + Str(Attempt)
    If CreateDirectory_(Folder$, #Null)
      ProcedureReturn Folder$ + "\"
    EndIf
  Next
  ProcedureReturn ""
EndProcedure

; Deletes a file of this run, read-only or not.
Procedure Delete_Own_File(Path$)
  SetFileAttributes_(Path$, #Attribute_Normal)
  DeleteFile(Path$)
EndProcedure

; The system's temporary folder in its long form, ending with "\".
Procedure.s Long_Temp_Folder()
  Protected Folder$ = GetTemporaryDirectory()
  Protected Size = GetLongPathName_(Folder$, #Null, 0)
  Protected Long$, Length
  If Size > 0
    Long$ = Space(Size)
    Length = GetLongPathName_(Folder$, @Long$, Size)
    If Length > 0 And Length < Size
      Folder$ = PeekS(@Long$, Length)
    EndIf
  EndIf
  If Right(Folder$, 1) <> "\"
    Folder$ + "\"
  EndIf
  ProcedureReturn Folder$
EndProcedure

; The click sound starts from its beginning; without a sound system it is
; silent, and the sound functions stay uncalled.
Procedure Play_Click_Sound()
  If Sound_Opened
    If IsSound(0)
      PlaySound(0)
    EndIf
  EndIf
EndProcedure

;@skin
; ---------------------------------------------------------------------------
; The skin library
; ---------------------------------------------------------------------------

; Whether every character of the text has a form in the ANSI code page.
Procedure Holds_In_Ansi(Text$)
  Protected Replaced.l
  If WideCharToMultiByte_(#Ansi_Code_Page, #No_Best_Fit_Characters, @Text$, -1, #Null, 0, #Null, @Replaced) = 0
    ProcedureReturn #False
  EndIf
  ProcedureReturn Bool(Replaced = 0)
EndProcedure

; The path in a form that the ANSI code page holds: the path itself, or else
; its short form; "" when neither can be held.
Procedure.s Ansi_Path(Path$)
  Protected Size, Short$
  If Holds_In_Ansi(Path$)
    ProcedureReturn Path$
  EndIf
  Size = GetShortPathName_(Path$, #Null, 0)
  If Size > 0
    Short$ = Space(Size)
    If GetShortPathName_(Path$, @Short$, Size) > 0 And Holds_In_Ansi(Short$)
      ProcedureReturn Short$
    EndIf
  EndIf
  ProcedureReturn ""
EndProcedure

; Loads the library this run has just written and hands it the skin file
; by a path it can read: it takes ANSI text. Without such a path the window
; stays unskinned.
Procedure Start_Skin_Library()
  Protected Init.Proto_InitSkinMagicLib
  Protected Load.Proto_LoadSkinFile
  Protected Skin_Path$ = Ansi_Path(Skin_File$)
  If Skin_Written = #False Or Skin_Path$ = ""
    ProcedureReturn
  EndIf
  If OpenLibrary(#Skin_Library, Skin_Library$)
    Init = GetFunction(#Skin_Library, "InitSkinMagicLib")
    If Init
      Init(WindowID(#Window_Main), "", "", 0)
    EndIf
    Load = GetFunction(#Skin_Library, "LoadSkinFile")
    If Load
      Load(Skin_Path$)
    EndIf
  EndIf
EndProcedure

Procedure Skin_Main_Window()
  Protected Skin.Proto_SetWindowSkin
  If IsLibrary(#Skin_Library)
    Skin = GetFunction(#Skin_Library, "SetWindowSkin")
    If Skin
      Skin(WindowID(#Window_Main), "MainFrame")
    EndIf
  EndIf
EndProcedure

Procedure Stop_Skin_Library()
  Protected Finish.Proto_ExitSkinMagicLib
  If IsLibrary(#Skin_Library)
    Finish = GetFunction(#Skin_Library, "ExitSkinMagicLib")
    If Finish
      Finish()
    EndIf
    CloseLibrary(#Skin_Library)
  EndIf
EndProcedure

;@end
; ---------------------------------------------------------------------------
; The Flash control
; ---------------------------------------------------------------------------

Procedure Check_Ready_State(Flash.IShockwaveFlash, Path$)
  Protected State.l
  Flash\get_ReadyState(@State)
  If State <> 4
    MessageRequester("Error", "The Flash can't be loaded (" + Path$ + ")", #PB_MessageRequester_Error, WindowID(#Window_Main))
  EndIf
EndProcedure

; The movie load: asks the container of the frame for the control, loads the
; movie into layer 0, checks that it is ready and releases both references.
;@plain
; Reload takes the step of the reload command instead: the movie into
; layer 1. Returns whether there was a control.
;@skin
; Reload takes the steps of the reload command instead: the advertisement,
; half a second, then the movie. Returns whether there was a control.
;@end
Procedure Movie_Load(Path$, Reload = #False)
  Protected Unknown.IUnknown, Flash.IShockwaveFlash
  AtlAxGetControl(GadgetID(#Frame3D_Main), @Unknown)
  If Unknown = 0
    ProcedureReturn #False
  EndIf
  If Unknown\QueryInterface(?IID_ShockwaveFlash, @Flash) = 0
    If Reload
;@plain
      Flash\LoadMovie(1, Path$)
    Else
      Flash\LoadMovie(0, Path$)
    EndIf
;@skin
      Flash\LoadMovie(0, Temp_Dir$ + Flash_AD$)
      Delay(500)
    EndIf
    Flash\LoadMovie(0, Path$)
;@end
    Check_Ready_State(Flash, Path$)
  EndIf
  If Flash
    Flash\Release()
  EndIf
  Unknown\Release()
  ProcedureReturn #True
EndProcedure

; The switch timer fires once. A wait of zero or less switches at its first
; event, as soon as the event loop runs.
Procedure Start_Switch_Timer()
  Protected Timeout = Wait_Time
  If Timeout < 1
    Timeout = 1
  EndIf
  AddWindowTimer(#Window_Main, #Timer_Show_AD, Timeout)
EndProcedure

; The switch from the advertisement to the game. The timer goes first, so
; that a message box below cannot let it fire a second time.
Procedure TimerEvent()
  RemoveWindowTimer(#Window_Main, #Timer_Show_AD)
  If Write_Block(Temp_Dir$ + Flash_ID$ + ".swf", ?Flash_Game_Resource, ?Flash_Game_Resource_End) = #False
    MessageRequester("失败", "无法写入临时文件!", #PB_MessageRequester_Error, WindowID(#Window_Main))
    Quit = #True
  EndIf
  Movie$ = Temp_Dir$ + Flash_ID$ + ".swf"
  Movie_Load(Movie$)
EndProcedure

; ---------------------------------------------------------------------------
; The window
; ---------------------------------------------------------------------------

Procedure ReSize()
  Protected W = WindowWidth(#Window_Main)
  Protected H = WindowHeight(#Window_Main)
  ResizeGadget(#Panel_Left, 1, 212, 197, H - 212 - 2)
  ResizeGadget(#Web_Game_HowTo, 4, 4, 186, GadgetHeight(#Panel_Left) - 31)
  ResizeGadget(#Web_Game_List, 4, 4, 186, GadgetHeight(#Web_Game_HowTo))
  ResizeGadget(#Frame3D_Main, 202, 0, W - 202 - 154, H - 124 - 4)
  ResizeGadget(#WebGadget_New, 202, 0, GadgetWidth(#Frame3D_Main), GadgetHeight(#Frame3D_Main))
  ResizeGadget(#WebGadget_Hot, 202, 0, GadgetWidth(#Frame3D_Main), GadgetHeight(#Frame3D_Main))
  ResizeGadget(#Web_Discuss, 202, GadgetHeight(#Frame3D_Main), W - 202 - 154, 124)
  ResizeGadget(#Web_AD, GadgetX(#Frame3D_Main) + GadgetWidth(#Frame3D_Main), 0, 154, H - 2)
EndProcedure

; Every gadget but the frame: the two portal views, then the side gadgets
; (#Image_Logo to #Button_Reload), in the order of their numbers.
Procedure HideAllGadget()
  Protected Gadget
  For Gadget = #WebGadget_New To #Button_Reload
    HideGadget(Gadget, #True)
  Next
EndProcedure

; The side gadgets, in the order of their numbers.
Procedure ShowAllGadget()
  Protected Gadget
  For Gadget = #Image_Logo To #Button_Reload
    HideGadget(Gadget, #False)
  Next
EndProcedure

;@plain
; Builds the window's contents; the window is open.
;@skin
; Builds the window's contents; the window is open and skinned.
;@end
Procedure Open_Window_Main()
  Protected Hand

  WebGadget(#WebGadget_New, 202, 0, 567, 425, New_Game_URL$)
  WebGadget(#WebGadget_Hot, 202, 0, 567, 425, Hot_Game_URL$)
  HideGadget(#WebGadget_New, #True)
  HideGadget(#WebGadget_Hot, #True)

  FrameGadget(#Frame3D_Main, 202, 0, 567, 425, "")
  CoInitialize_(#Null)
  AtlAxWinInit()
  AtlAxCreateControl("{D27CDB6E-AE6D-11cf-96B8-444553540000}", GadgetID(#Frame3D_Main), 0, 0)
  If Movie_Load(Movie$)
    Start_Switch_Timer()
  EndIf

  WebGadget(#Web_Discuss, 202, 424, 567, 124, Discuss_URL$ + "?" + RequestName$ + "=" + Flash_ID$)

  ButtonGadget(#Button_Begin, 31, 76, 135, 30, "当前游戏")
  ButtonGadget(#Button_New, 31, 110, 135, 30, "最新游戏")
  ButtonGadget(#Button_Hot, 31, 144, 135, 30, "最热游戏")
  ButtonGadget(#Button_Up, 29, 178, 27, 27, "+")
  ButtonGadget(#Button_Down, 57, 178, 27, 27, "-")
  ButtonGadget(#Button_NoSound, 85, 178, 27, 27, "×")
  ButtonGadget(#Button_FullScreen, 113, 178, 27, 27, "◎")
  ButtonGadget(#Button_Reload, 141, 178, 27, 27, "∽")
;@skin

  Skin_Main_Window()
;@end

  ImageGadget(#Image_Logo, 0, 0, 206, 67, ImageLogo)

  GadgetToolTip(#Button_Up, "增加音量")
  GadgetToolTip(#Button_Down, "减小音量")
  GadgetToolTip(#Button_NoSound, "关闭声音")
  GadgetToolTip(#Button_FullScreen, "全屏显示")
  GadgetToolTip(#Button_Reload, "重新再玩")

  WebGadget(#Web_AD, 771, 3, 154, 546, AD_URL$)

  PanelGadget(#Panel_Left, 1, 212, 197, 367)
  AddGadgetItem(#Panel_Left, -1, "  游戏介绍  ")
  WebGadget(#Web_Game_HowTo, 4, 4, 186, 336, Game_HowTo_URL$)
  AddGadgetItem(#Panel_Left, -1, "  游戏列表  ")
  WebGadget(#Web_Game_List, 4, 4, 186, 336, Game_List_URL$)
  CloseGadgetList()

  ; A class cursor: it shows over every control of these classes.
  Hand = LoadCursor_(0, #IDC_HAND)
  SetClassLong_(GadgetID(#Image_Logo), #GCL_HCURSOR, Hand)
  SetClassLong_(GadgetID(#Button_Begin), #GCL_HCURSOR, Hand)
  SetClassLong_(GadgetID(#Button_New), #GCL_HCURSOR, Hand)
  SetClassLong_(GadgetID(#Button_Hot), #GCL_HCURSOR, Hand)
  SetClassLong_(GadgetID(#Panel_Left), #GCL_HCURSOR, Hand)

  ; The first layout, whether or not a size event comes.
  ReSize()
EndProcedure

; ---------------------------------------------------------------------------
; Commands
; ---------------------------------------------------------------------------

;@plain
; Restarts the movie in layer 1.
;@skin
; Restarts the movie: the advertisement, half a second, then the movie.
;@end
Procedure Reload_Movie()
  Movie_Load(Movie$, #True)
EndProcedure

Procedure Enter_Full_Screen()
  MessageRequester("提示", "如果退出全屏显示模式，请按 ESC 键 ！", #PB_MessageRequester_Info, WindowID(#Window_Main))
  SetWindowState(#Window_Main, #PB_Window_Maximize)
  HideAllGadget()
  Fullscreen = #True
  ResizeGadget(#Frame3D_Main, 0, 0, WindowWidth(#Window_Main), WindowHeight(#Window_Main))
  HideGadget(#Frame3D_Main, #False)
EndProcedure

; The size event of the restore lays the window out, as Fullscreen is clear
; by then. The middle column shows again the view it showed before.
Procedure Leave_Full_Screen()
  HideWindow(#Window_Main, #True)
  SetWindowState(#Window_Main, #PB_Window_Normal)
  ShowAllGadget()
  If Middle_View <> #Frame3D_Main
    HideGadget(#Frame3D_Main, #True)
  EndIf
  HideGadget(Middle_View, #False)
  Fullscreen = #False
  HideWindow(#Window_Main, #False)
EndProcedure

; WM_APPCOMMAND (793) to the main window; the system changes its master volume.
Procedure Send_Volume_Command(wParam, lParam)
  SendMessage_(WindowID(#Window_Main), 793, wParam, lParam)
EndProcedure

; ---------------------------------------------------------------------------
; Start-up, after the settings constants
; ---------------------------------------------------------------------------

Define AD_Written, HowTo_Written

; Every temporary file lies in this run's own folder, which the shutdown
; removes. Without one the player has nothing to show and ends at once.
Temp_Dir$ = Make_Own_Folder(Long_Temp_Folder())
If Temp_Dir$ = ""
  MessageRequester("失败", "无法写入临时文件!", #PB_MessageRequester_Error)
  End
EndIf

Movie$ = Temp_Dir$ + Flash_AD$
AD_Written = Write_Block(Movie$, ?Flash_AD_Resource, ?Flash_AD_Resource_End)
Game_HowTo_URL$ = Temp_Dir$ + Flash_ID$ + ".htm"
HowTo_Written = Write_Block(Game_HowTo_URL$, ?Game_HowTo, ?Game_HowTo_End)
If AD_Written = #False Or HowTo_Written = #False
  MessageRequester("失败", "无法写入临时文件!", #PB_MessageRequester_Error)
  Quit = #True
EndIf

;@skin
; A library or skin file that cannot be written is not reported, and neither
; is then loaded: the window stays unskinned.
Skin_Library$ = Temp_Dir$ + "MagicSkin.dll"
Skin_Written = Write_Block(Skin_Library$, ?Skin_Library, ?Skin_Library_End)
Skin_File$ = Temp_Dir$ + Skin_File$
If Write_Block(Skin_File$, ?Skin_File, ?Skin_File_End) = #False
  Skin_Written = #False
EndIf

;@end
If OpenWindow(#Window_Main, 44, 70, 924, 550, Program_Title$, #PB_Window_SystemMenu | #PB_Window_MinimizeGadget | #PB_Window_MaximizeGadget | #PB_Window_SizeGadget | #PB_Window_ScreenCentered)
;@skin
  Start_Skin_Library()
;@end
  Fullscreen = #False
  Middle_View = #Frame3D_Main
  AddKeyboardShortcut(#Window_Main, #PB_Shortcut_Escape, 1)
  Open_Window_Main()

  ; -------------------------------------------------------------------------
  ; The event loop, until the user confirms closing
  ; -------------------------------------------------------------------------
  Repeat
    Select WaitWindowEvent()
      Case #PB_Event_SizeWindow
        If Fullscreen = #False
          ReSize()
        EndIf

      Case #PB_Event_Gadget
        If EventType() = #PB_EventType_LeftClick
          Select EventGadget()
            Case #Image_Logo
              ShellExecute_(0, "open", Home_Page$, "", "", #SW_SHOWMAXIMIZED)
            Case #Button_Begin
              Play_Click_Sound()
              HideGadget(#WebGadget_New, #True)
              HideGadget(#WebGadget_Hot, #True)
              HideGadget(#Frame3D_Main, #False)
              Middle_View = #Frame3D_Main
            Case #Button_New
              Play_Click_Sound()
              HideGadget(#WebGadget_New, #False)
              HideGadget(#WebGadget_Hot, #True)
              HideGadget(#Frame3D_Main, #True)
              Middle_View = #WebGadget_New
            Case #Button_Hot
              Play_Click_Sound()
              HideGadget(#WebGadget_New, #True)
              HideGadget(#WebGadget_Hot, #False)
              HideGadget(#Frame3D_Main, #True)
              Middle_View = #WebGadget_Hot
            Case #Button_Up
              Send_Volume_Command(197266, 10 * 65536)
              Play_Click_Sound()
            Case #Button_Down
              Send_Volume_Command(197266, 9 * 65536)
              Play_Click_Sound()
            Case #Button_NoSound
              Send_Volume_Command(2100912, 8 * 65536)
              Play_Click_Sound()
            Case #Button_Reload
              Play_Click_Sound()
              Reload_Movie()
            Case #Button_FullScreen
              Enter_Full_Screen()
          EndSelect
        EndIf

      Case #PB_Event_Menu
        If EventMenu() = 1
          Leave_Full_Screen()
        EndIf

      Case #PB_Event_CloseWindow
        Select MessageBox_(WindowID(#Window_Main), "您确定要关闭游戏吗 ？", "询问", #MB_YESNO | #MB_ICONQUESTION)
          Case 6
            Quit = #True
          Case 7
            Quit = #False
        EndSelect

      Case #PB_Event_Timer
        If EventTimer() = #Timer_Show_AD
          TimerEvent()
        EndIf
    EndSelect
  Until Quit
EndIf

; ---------------------------------------------------------------------------
; Shutdown
; ---------------------------------------------------------------------------

; The window goes first, and the Flash control with it: a control may keep
; its movie's file open until it ends.
If IsWindow(#Window_Main)
  RemoveKeyboardShortcut(#Window_Main, #PB_Shortcut_Escape)
  CloseWindow(#Window_Main)
EndIf
;@skin
Stop_Skin_Library()
;@end
Delete_Own_File(Temp_Dir$ + Flash_AD$)
Delete_Own_File(Movie$)
Delete_Own_File(Game_HowTo_URL$)
;@skin
Delete_Own_File(Skin_Library$)
Delete_Own_File(Skin_File$)
;@end
RemoveDirectory_(Temp_Dir$)
End


   IID_ShockwaveFlash:
      Data.l $D27CDB6C
      Data.u $AE6D, $11CF
      Data.a $96, $B8, $44, $45, $53, $54, $00, $00
EndDataSection

; ---------------------------------------------------------------------------
; Files and sounds
; ---------------------------------------------------------------------------

; Writes the bytes between two data labels into a file, creating it or
; emptying it first. #False when the file cannot be created.
Procedure Write_Block(Path$, *Start, *Finish)
  If CreateFile(#File_ID, Path$)
    WriteData(#File_ID, *Start, *Finish - *Start)
    CloseFile(#File_ID)
    ProcedureReturn #True
  EndIf
  ProcedureReturn #False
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
; Reload takes the step of the reload command instead: the movie into
; layer 1. Returns whether there was a control.
Procedure Movie_Load(Path$, Reload = #False)
  Protected Unknown.IUnknown, Flash.IShockwaveFlash
  AtlAxGetControl(GadgetID(#Frame3D_Main), @Unknown)
  If Unknown = 0
    ProcedureReturn #False
  EndIf
  If Unknown\QueryInterface(?IID_ShockwaveFlash, @Flash) = 0
    If Reload
      Flash\LoadMovie(1, Path$)
    Else
      Flash\LoadMovie(0, Path$)
    EndIf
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

; The side gadgets, #Image_Logo to #Button_Reload, in the order of their numbers.
Procedure HideAllGadget()
  Protected Gadget
  For Gadget = #Image_Logo To #Button_Reload
    HideGadget(Gadget, #True)
  Next
EndProcedure

Procedure ShowAllGadget()
  Protected Gadget
  For Gadget = #Image_Logo To #Button_Reload
    HideGadget(Gadget, #False)
  Next
EndProcedure

; Builds the window's contents; the window is open.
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
EndProcedure

; ---------------------------------------------------------------------------
; Commands
; ---------------------------------------------------------------------------

; Restarts the movie in layer 1.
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

; The size event of the restore lays the window out, as Fullscreen is clear by then.
Procedure Leave_Full_Screen()
  HideWindow(#Window_Main, #True)
  SetWindowState(#Window_Main, #PB_Window_Normal)
  ShowAllGadget()
  HideGadget(#Frame3D_Main, #False)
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

Temp_Dir$ = Long_Temp_Folder()

Movie$ = Temp_Dir$ + Flash_AD$
AD_Written = Write_Block(Movie$, ?Flash_AD_Resource, ?Flash_AD_Resource_End)
Game_HowTo_URL$ = Temp_Dir$ + Flash_ID$ + ".htm"
HowTo_Written = Write_Block(Game_HowTo_URL$, ?Game_HowTo, ?Game_HowTo_End)
If AD_Written = #False Or HowTo_Written = #False
  MessageRequester("失败", "无法写入临时文件!", #PB_MessageRequester_Error)
  Quit = #True
EndIf

If OpenWindow(#Window_Main, 44, 70, 924, 550, Program_Title$, #PB_Window_SystemMenu | #PB_Window_MinimizeGadget | #PB_Window_MaximizeGadget | #PB_Window_SizeGadget | #PB_Window_ScreenCentered)
  Fullscreen = #False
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
            Case #Button_New
              Play_Click_Sound()
              HideGadget(#WebGadget_New, #False)
              HideGadget(#WebGadget_Hot, #True)
              HideGadget(#Frame3D_Main, #True)
            Case #Button_Hot
              Play_Click_Sound()
              HideGadget(#WebGadget_New, #True)
              HideGadget(#WebGadget_Hot, #False)
              HideGadget(#Frame3D_Main, #True)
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

If IsWindow(#Window_Main)
  RemoveKeyboardShortcut(#Window_Main, #PB_Shortcut_Escape)
EndIf
DeleteFile(Temp_Dir$ + Flash_AD$)
DeleteFile(Movie$)
DeleteFile(Game_HowTo_URL$)
End

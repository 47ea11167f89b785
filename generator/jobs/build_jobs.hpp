// The two build jobs. The single build makes the game of the single build
// page on the user-interface thread; the batch build makes every ticked row
// of the task list on a worker thread. Both lock the pages (the tab control)
// for their duration, show the hourglass, report per game and end with the
// question whether to open the result's folder.
#pragma once

#include <windows.h>

#include "generator_context.hpp"

namespace tivolda {

// Posted to the main window when the batch worker is done.
inline constexpr UINT kBatchFinishedMessage = WM_APP + 1;

// The output box takes texts from the worker; called once, at creation.
void Set_Up_Build_Jobs(Generator_Context& context);

// Click handler of 单个生成按钮: returns when the build and its final
// message are over.
void Build_Single_Game(Generator_Context& context);

// Click handler of 批量生成按钮: locks the pages and starts the worker.
void Start_Batch_Build(Generator_Context& context);

// The batch worker's body: builds every ticked row, top to bottom, then
// posts kBatchFinishedMessage.
void Build_Ticked_Games(Generator_Context& context);

// On kBatchFinishedMessage: takes the worker's end, unlocks the pages and
// asks the final question with the last ticked row's program folder.
void Finish_Batch_Build(Generator_Context& context);

// Whether a batch build is running (its end not yet taken).
bool Batch_Build_Running(const Generator_Context& context);

// A close request: while a batch runs the window stays (the worker writes
// into it) and the user is told to wait; returns whether it may close.
bool May_Close_Main_Window(Generator_Context& context);

// At the window's destruction: waits for a running worker to end, keeping
// its messages to the window served. The final question is not asked.
void Wait_For_Batch_Build(Generator_Context& context);

}  // namespace tivolda

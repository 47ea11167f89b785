// The commands that name the games: the task list's buttons, the title
// dialog's opening, and the browse button of the single build page.
#pragma once

#include "generator_context.hpp"
#include "task_list.hpp"

namespace tivolda {

// The task list of the window.
Task_List Task_List_Of(const Generator_Context& context);

// Columns, tick boxes, and Enter in the list opening the title dialog.
void Set_Up_Task_List(Generator_Context& context);

void Add_Game_File(Generator_Context& context);
void Add_Game_Folder(Generator_Context& context);
void Delete_Ticked_Rows(Generator_Context& context);
void Tick_All_Rows(Generator_Context& context);
void Invert_Ticks(Generator_Context& context);

// A double click in the task list (character 0) or a character typed in it:
// with a row selected, a double click or Enter (13) opens the title dialog.
void Open_Title_Dialog(Generator_Context& context, unsigned character);
inline void Open_Title_Dialog_On_Double_Click(Generator_Context& context) { Open_Title_Dialog(context, 0); }

void Browse_Game_File(Generator_Context& context);

}  // namespace tivolda

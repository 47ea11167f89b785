// A record of the calls a library was asked to make, one line per call,
// appended to the file named by the environment variable TIVOLDA_SKIN_TRACE
// (nothing is written without it):
//
//   <GetTickCount ms> TAB <export> [TAB <argument>]... TAB =<result> CR LF
//
// Texts are written as the caller passed them (ANSI bytes), window handles
// as decimal numbers. Every line is appended on its own, so the players and
// the generator of one test may share one file.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace tivolda::skins {

constexpr char kTraceVariable[] = "TIVOLDA_SKIN_TRACE";

std::string Handle_Text(HWND window);
// A text argument; a null pointer is written as "(null)".
std::string Text_Argument(const char* text);

void Trace_Call(const char* export_name, std::initializer_list<std::string> arguments, long long result);

}  // namespace tivolda::skins

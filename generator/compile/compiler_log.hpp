// The compiler's log as the output box shows it: the log's lines after its
// first three (the compiler's own header), framed by a title line above and
// an "( Over )" line below. Lines are ANSI text and pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace tivolda {

// The framed text for a log's content. Lines end with CR LF, LF or CR; a last
// line without a line end still counts. Every line break of the result is
// CR LF, as a multi-line edit box wants it.
std::string Framed_Compiler_Log(std::string_view log_text);

// Framed_Compiler_Log of the file; a missing or unreadable log frames nothing.
std::string Read_Compiler_Log(const std::string& log_path);

}  // namespace tivolda

# Turns the player's marked program text (UTF-8 with LF line breaks) into the
# bytes the generator composes its variants from: UTF-8 with CR LF, held as
# an array in a C++ source (the byte-order mark starts the whole player
# source, not a piece of it). Fails, writing nothing, when the file is not
# valid UTF-8 or holds a marker line (";@...") that is none of ;@skin,
# ;@plain, ;@end, ;@generated and the notes ";@ ...".
#
#   cmake -DICONV=<iconv> -DOUTPUT=<file.cpp> -DTEXT=<player.pb> -P embed_player_text.cmake

set(path "${TEXT}")
file(READ "${path}" source_hex HEX)
if(source_hex MATCHES "^efbbbf")
  message(FATAL_ERROR "${path}: starts with a byte-order mark")
endif()

# The checked text goes through a file so that its bytes stay as they are.
set(scratch "${OUTPUT}.utf8")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-8 "${path}"
                OUTPUT_FILE "${scratch}" ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${scratch}")
  message(FATAL_ERROR "Not valid UTF-8: ${path}: ${problem}")
endif()
file(READ "${scratch}" hex HEX)
file(READ "${scratch}" text)
file(REMOVE "${scratch}")

# Marker lines, with the text's semicolons and brackets out of the way of
# CMake's lists.
string(REPLACE ";" "<semicolon>" text "\n${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REGEX MATCHALL "\n<semicolon>@[^\n]*" markers "${text}")
foreach(marker IN LISTS markers)
  string(REPLACE "\n<semicolon>" ";" marker "${marker}")
  string(REPLACE "<semicolon>" ";" marker "${marker}")
  if(NOT marker MATCHES "^;@(skin|plain|end|generated| .*)?$" OR marker STREQUAL ";@")
    message(FATAL_ERROR "${path}: unknown marker line \"${marker}\"")
  endif()
endforeach()

# One "0x??," per byte, so that a byte is never matched across two.
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
if(bytes MATCHES "0x0d,")
  message(FATAL_ERROR "${path}: holds a carriage return; keep LF line breaks in the file")
endif()
string(REPLACE "0x0a," "0x0d,0x0a," bytes "${bytes}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.new"
"// Generated from the player's marked program text; do not edit.
#include \"player_text.hpp\"

namespace tivolda {
namespace {

const unsigned char k_player[] = {
    ${bytes}
};

}  // namespace

std::string_view Marked_Player_Text() {
  return {reinterpret_cast<const char*>(k_player), sizeof k_player};
}

}  // namespace tivolda
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")

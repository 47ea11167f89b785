# Turns the player's program texts (UTF-8 files with LF line breaks) into the
# bytes the generator writes: UTF-8 with CR LF, held as arrays in a C++
# source (the byte-order mark starts the whole player source, not a piece of
# it). Fails, writing nothing, when a file is not valid UTF-8.
#
#   cmake -DICONV=<iconv> -DOUTPUT=<file.cpp> "-DTEXTS=name=path|name=path..." -P embed_player_text.cmake

string(REPLACE "|" ";" texts "${TEXTS}")
foreach(entry IN LISTS texts)
  string(REGEX MATCH "^([A-Za-z_]+)=(.+)$" _ "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")

  file(READ "${path}" source_hex HEX)
  if(source_hex MATCHES "^efbbbf")
    message(FATAL_ERROR "${path}: starts with a byte-order mark")
  endif()

  # The checked text goes through a file so that its bytes stay as they are.
  set(scratch "${OUTPUT}.${name}.utf8")
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-8 "${path}"
                  OUTPUT_FILE "${scratch}" ERROR_VARIABLE problem RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE "${scratch}")
    message(FATAL_ERROR "Not valid UTF-8: ${path}: ${problem}")
  endif()
  file(READ "${scratch}" hex HEX)
  file(REMOVE "${scratch}")

  # One "0x??," per byte, so that a byte is never matched across two.
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  if(bytes MATCHES "0x0d,")
    message(FATAL_ERROR "${path}: holds a carriage return; keep LF line breaks in the file")
  endif()
  string(REPLACE "0x0a," "0x0d,0x0a," bytes "${bytes}")
  string(REPEAT "0x..," 16 row)
  string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char k_${name}[] = {\n    ${bytes}\n};\n\n")
endforeach()

file(WRITE "${OUTPUT}.new"
"// Generated from the player's program texts; do not edit.
#include \"player_text.hpp\"

namespace tivolda {
namespace {

${arrays}std::string_view view_of(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

Player_Program_Text Player_Text_For(Player_Variant variant) {
  if (variant == Player_Variant::Skin)
    return {view_of(k_skin_prologue, sizeof k_skin_prologue), view_of(k_skin_body, sizeof k_skin_body)};
  return {view_of(k_plain_prologue, sizeof k_plain_prologue), view_of(k_plain_body, sizeof k_plain_body)};
}

}  // namespace tivolda
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")

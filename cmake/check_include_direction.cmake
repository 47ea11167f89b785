# Dependencies run one way: the generator builds on the common base, the
# compiler, the Flash control, the skins and the tools, and nothing outside
# generator/ includes a header from generator/. A test runs this script:
#   cmake -DROOT=<source tree> -P cmake/check_include_direction.cmake
# It fails, naming file and line, for every #include outside generator/ of a
# header that exists only under generator/ (or of a path through it), and
# for a header name used both inside and outside generator/, which would
# make such an include ambiguous.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_include_direction.cmake")
endif()

set(header_globs *.hpp *.h *.def *.inc)
set(source_globs *.cpp *.hpp *.h *.c *.cc *.def *.inc *.rc)
set(outside common components packaging toolchain tools)

function(collect out folders globs)
  set(found "")
  foreach(folder IN LISTS folders)
    foreach(glob IN LISTS globs)
      file(GLOB_RECURSE files LIST_DIRECTORIES false "${ROOT}/${folder}/${glob}")
      list(APPEND found ${files})
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(names_of out files)
  set(names "")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

collect(generator_headers generator "${header_globs}")
collect(other_headers "${outside}" "${header_globs}")
names_of(generator_names "${generator_headers}")
names_of(other_names "${other_headers}")

set(faults "")
foreach(name IN LISTS generator_names)
  if(name IN_LIST other_names)
    list(APPEND faults "header name ${name} is used both under generator/ and outside it")
  endif()
endforeach()

collect(sources "${outside}" "${source_globs}")
foreach(file IN LISTS sources)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
    get_filename_component(name "${included}" NAME)
    if(included MATCHES "(^|/)generator/" OR name IN_LIST generator_names)
      list(APPEND faults "${shown}: #include \"${included}\" reaches into generator/")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that run the wrong way:\n  ${text}")
endif()
list(LENGTH sources checked)
message(STATUS "include direction: ${checked} files outside generator/ checked, none includes from it")

# Compiler warnings for every target of the project.
option(TIVOLDA_WERROR "Treat warnings as errors" ON)

function(tivolda_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(TIVOLDA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

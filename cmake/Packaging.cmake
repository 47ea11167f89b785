# The Windows package (cpack, or the target "package" of the Windows tree):
# build/win32/Tivolda-<version>-win32.zip, laid out as the first-start
# settings expect when it is unpacked to the root of drive D:
#
#   TivoldaGenerator.exe, 说明.txt
#   Pelidrome/Compiler/Compilers/  PBCompiler.exe, PBRuntime.exe
#   Pelidrome/Res/                 the default media of a first start
#   Pelidrome/Games/               the sample games
#
# The programs are stripped of their debug information. Our own stand-ins of
# the Flash control and the skin libraries stay out: a Windows user has the
# real ones.
set(TIVOLDA_VERSION 2.0.0.0)

install(TARGETS TivoldaGenerator RUNTIME DESTINATION .)
install(TARGETS PBCompiler PBRuntime RUNTIME DESTINATION Pelidrome/Compiler/Compilers)
install(FILES
  ${PROJECT_SOURCE_DIR}/generator/resources/defaults/Click.wav
  ${PROJECT_SOURCE_DIR}/generator/resources/defaults/Loading.swf
  ${PROJECT_SOURCE_DIR}/generator/resources/defaults/Logo.ICO
  ${PROJECT_SOURCE_DIR}/generator/resources/defaults/Logo.jpg
  DESTINATION Pelidrome/Res)
install(DIRECTORY ${TIVOLDA_DIST_DIR}/Pelidrome/Games/ DESTINATION Pelidrome/Games
  FILES_MATCHING PATTERN "*.swf" PATTERN "*.htm")

# The note for users, in code page 936 as Chinese Windows reads it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tivolda_note ${CMAKE_BINARY_DIR}/packaging/说明.txt)
add_custom_command(OUTPUT ${tivolda_note}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/ansi_text.py
    ${PROJECT_SOURCE_DIR}/packaging/readme-zh.txt ${tivolda_note}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/readme-zh.txt ${PROJECT_SOURCE_DIR}/tools/ansi_text.py
  VERBATIM)
add_custom_target(tivolda_package_note ALL DEPENDS ${tivolda_note})
install(FILES ${tivolda_note} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tivolda)
set(CPACK_PACKAGE_VERSION ${TIVOLDA_VERSION})
set(CPACK_PACKAGE_FILE_NAME Tivolda-${TIVOLDA_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)

# The package test makes the zip, checks it against the layout above and
# builds the sample games from the unpacked copy in a bench of its own, whose
# drive D: is that copy. The bench's prefix stays for the next run; its
# display and server end with the test, or after it by the cleanup below
# when the test itself was ended.
set(TIVOLDA_PACKAGE_FILE ${CMAKE_BINARY_DIR}/Tivolda-${TIVOLDA_VERSION}-win32.zip)
set(TIVOLDA_PACKAGE_BENCH_DIR ${CMAKE_BINARY_DIR}/winebench-package)
add_test(NAME package_contents
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/check_package.sh ${CMAKE_BINARY_DIR} ${TIVOLDA_BENCH}
    ${TIVOLDA_BENCH_DIR} ${TIVOLDA_PACKAGE_FILE} $<TARGET_FILE:tryout> ${TIVOLDA_PACKAGE_BENCH_DIR})
add_test(NAME package_contents.bench_stop COMMAND ${TIVOLDA_BENCH} stop ${TIVOLDA_PACKAGE_BENCH_DIR})
set_tests_properties(package_contents.bench_stop PROPERTIES FIXTURES_CLEANUP package_bench)
set_tests_properties(package_contents PROPERTIES FIXTURES_REQUIRED "winebench;package_bench" TIMEOUT 420)

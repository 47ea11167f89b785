# GoogleTest for both trees, and one helper that adds a test program.
#
# Native tree: the system's GoogleTest. Windows tree: GoogleTest built from
# Debian's source package with the cross compiler; its tests run under Wine
# through CMAKE_CROSSCOMPILING_EMULATOR, inside the Windows test bench, which
# a CTest fixture starts before the first Windows test and ends after the last.

if(CMAKE_CROSSCOMPILING)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  set(TIVOLDA_BENCH_DIR ${CMAKE_BINARY_DIR}/winebench)
  set(TIVOLDA_BENCH ${PROJECT_SOURCE_DIR}/tools/winebench/bench.sh)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIVOLDA_BENCH} run ${TIVOLDA_BENCH_DIR})

  # dist/ is drive D:, where the first-start settings point.
  add_test(NAME winebench.start COMMAND ${TIVOLDA_BENCH} start ${TIVOLDA_BENCH_DIR} ${TIVOLDA_DIST_DIR})
  set_tests_properties(winebench.start PROPERTIES FIXTURES_SETUP winebench)
  add_test(NAME winebench.stop COMMAND ${TIVOLDA_BENCH} stop ${TIVOLDA_BENCH_DIR})
  set_tests_properties(winebench.stop PROPERTIES FIXTURES_CLEANUP winebench)
else()
  find_package(GTest REQUIRED)
endif()

# tivolda_test(NAME SOURCES ... [LIBS ...])
# One test program, one CTest test. Windows tests run under Wine in the bench.
# A folder's tests also see TIVOLDA_TEST_INCLUDE_DIRS as set for that folder.
function(tivolda_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tivolda_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${TIVOLDA_TEST_INCLUDE_DIRS})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED winebench)
  endif()
endfunction()

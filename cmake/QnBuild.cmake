# Shared build settings: compiler cache, warnings, precompiled headers and
# the helpers that declare the program's libraries, tests and benchmarks.

find_program(QN_CCACHE ccache)
if(QN_CCACHE)
  # The base directory makes cached objects reusable from a clone in another
  # folder; the sloppiness settings let precompiled headers hit the cache.
  set(QN_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${QN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QN_LAUNCHER})
endif()

set(QN_WARNINGS -Wall -Wextra)
set(QN_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/QnPrecompiled.h)

function(qn_target_defaults target)
  target_compile_options(${target} PRIVATE ${QN_WARNINGS})
  target_precompile_headers(${target} PRIVATE ${QN_PCH_HEADER})
endfunction()

# qn_add_library(name DIRS dir... [DEPS target...])
# A static library of every .cpp under the given source folders.
function(qn_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A library whose area has no code yet still links.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/QnEmpty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qn_target_defaults(${name})
endfunction()

# qn_add_test(name DIR dir [DEPS target...])
# One GoogleTest executable of every .cpp in a tests/ folder, registered with
# ctest as a few shards (gtest's own sharding), so that the program's start-up
# is paid per shard rather than per test.  Tests run offscreen with a private
# settings location.
set(QN_TEST_SHARDS 4 CACHE STRING "ctest entries per test program")
function(qn_add_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.h)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QN_BIN_DIR})
  target_link_libraries(${name} PRIVATE qn_testsupport ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QN_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${QN_PCH_HEADER} <gtest/gtest.h>)
  math(EXPR last "${QN_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${QN_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# qn_add_benchmark(name SOURCES file... [DEPS target...])
function(qn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QN_WARNINGS})
endfunction()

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

# QN_SANITIZE=address builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer (a report ends the test that caused it); leaks
# are reported when a test program ends, past the system libraries' own
# listed in tests/lsan-suppressions.txt.  A widget that is never deleted is
# not reported (Qt keeps every live widget in a set of its own): tests count
# the live objects of a widget class instead;
# QN_SANITIZE=thread builds with ThreadSanitizer and the suppressions in
# tests/tsan-suppressions.txt.  Use a build folder of its own for each.
set(QN_SANITIZE "" CACHE STRING "Sanitizers for every target: empty, address or thread")
set_property(CACHE QN_SANITIZE PROPERTY STRINGS "" address thread)
set(QN_SANITIZER_ENVIRONMENT)
# QN_SANITIZE_ONLY (a list of folders of the repository, with QN_SANITIZE)
# compiles only the sources under those folders with the sanitizer and the
# rest as the plain Debug build does, so that a check of one area is built
# in minutes in a warm build folder (the other objects stay as they are:
# only the programs are linked again); every program links the sanitizer's
# runtime.  AddressSanitizer then reports what those sources do wrong with
# memory.  ThreadSanitizer sees only the accesses of those sources, and the
# synchronization of the others only where it goes through the system's
# threads and mutexes: list the folders of every lock, atomic flag and
# thread class the checked code relies on as well.
set(QN_SANITIZE_ONLY "" CACHE STRING "With QN_SANITIZE: only the sources under these folders are instrumented")
set(QN_SANITIZER_COMPILE_OPTIONS)
if(QN_SANITIZE STREQUAL "address")
  set(QN_SANITIZER_COMPILE_OPTIONS -fsanitize=address,undefined -fno-omit-frame-pointer
                                   -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(QN_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      # The program draws without OpenGL; Qt's X11 platform still loads its
      # GLX integration, whose driver library (Mesa) keeps an allocation
      # and is unloaded at exit, so that LeakSanitizer cannot name it (nor a
      # suppression match it).  The programs the tests start skip it.
      "QT_XCB_GL_INTEGRATION=none")
elseif(QN_SANITIZE STREQUAL "thread")
  set(QN_SANITIZER_COMPILE_OPTIONS -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(QN_SANITIZER_ENVIRONMENT
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan-suppressions.txt")
elseif(NOT QN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QN_SANITIZE must be empty, address or thread (not '${QN_SANITIZE}')")
endif()
if(QN_SANITIZE_ONLY STREQUAL "")
  add_compile_options(${QN_SANITIZER_COMPILE_OPTIONS})
endif()

# Instruments those sources of a target that lie under QN_SANITIZE_ONLY's
# folders (nothing without that list: every source is instrumented then).
# A target whose sources all lie there is instrumented as a whole, so that
# its precompiled header is built the same way and stays usable.
function(qn_sanitize_sources target)
  if(QN_SANITIZE_ONLY STREQUAL "" OR NOT QN_SANITIZER_COMPILE_OPTIONS)
    return()
  endif()
  set(inside)
  set(outside FALSE)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    set(found FALSE)
    foreach(folder IN LISTS QN_SANITIZE_ONLY)
      string(REGEX REPLACE "/+$" "" folder "${folder}")
      string(FIND "${source}" "${CMAKE_SOURCE_DIR}/${folder}/" at)
      if(at EQUAL 0)
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(found)
      list(APPEND inside ${source})
    else()
      set(outside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    return()
  endif()
  if(outside)
    set_property(SOURCE ${inside} APPEND PROPERTY COMPILE_OPTIONS ${QN_SANITIZER_COMPILE_OPTIONS})
  else()
    target_compile_options(${target} PRIVATE ${QN_SANITIZER_COMPILE_OPTIONS})
  endif()
endfunction()

# LLVM's linker links the test programs and benchmarks several times faster
# than the default one, which matters on a cold two-core build.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QN_HAVE_LLD)
if(QN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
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
  qn_sanitize_sources(${name} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qn_target_defaults(${name})
endfunction()

# qn_add_test(name DIR dir [SERIAL filter] [SHARDS n] [DEPS target...])
# One GoogleTest executable of every .cpp in a tests/ folder, registered with
# ctest as a few shards (gtest's own sharding), so that the program's start-up
# is paid per shard rather than per test.  Tests run offscreen with a private
# settings location.  The tests a gtest filter given as SERIAL names (real
# time checks) run in a ctest entry of their own while no other test runs,
# and the shards leave them out.
set(QN_TEST_SHARDS 4 CACHE STRING "ctest entries per test program")
# A test program's sources compiled a batch at a time: a test file spends
# most of its compile on what every file of its program shares (the test
# framework's templates, the model's inline code), so batches halve a cold
# build.  Off by default, as an edit then recompiles its whole batch;
# scripts/test turns it on.  File-local helpers of test files must therefore
# have names of their own within a program.
option(QN_UNITY_TESTS "Compile each test program in batches of sources" OFF)
set(QN_UNITY_TEST_BATCH 8 CACHE STRING "Test sources per batch when QN_UNITY_TESTS is on")
function(qn_add_test name)
  cmake_parse_arguments(ARG "" "DIR;SERIAL;SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.h)
  add_executable(${name} ${sources})
  qn_sanitize_sources(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QN_BIN_DIR})
  target_link_libraries(${name} PRIVATE qn_testsupport ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QN_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${QN_PCH_HEADER} <gtest/gtest.h>)
  if(QN_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${QN_UNITY_TEST_BATCH})
    # Xlib's macros (KeyPress, None, Status...) would break the files batched
    # after one that includes it.
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.cpp$")
        file(STRINGS ${source} xlib REGEX "#include .*(X11/|X11Windows\\.h|VirtualDisplay\\.h|ProgramRoad\\.h|RecognitionRoad\\.h)")
        if(xlib)
          set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
  set(leftOut)
  if(ARG_SERIAL)
    add_test(NAME ${name}.serial COMMAND ${name} --gtest_brief=1 --gtest_filter=${ARG_SERIAL})
    set(environment QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 ${QN_SANITIZER_ENVIRONMENT})
    set_tests_properties(${name}.serial PROPERTIES RUN_SERIAL TRUE ENVIRONMENT "${environment}")
    set(leftOut GTEST_FILTER=-${ARG_SERIAL})
  endif()
  # A program whose tests wait on real windows (the roads on their X
  # servers) asks for more entries, each of them well inside ctest's timeout.
  set(shards ${QN_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.shard${shard} COMMAND ${name} --gtest_brief=1)
    set(environment QT_QPA_PLATFORM=offscreen GTEST_TOTAL_SHARDS=${shards}
        GTEST_SHARD_INDEX=${shard} OMP_THREAD_LIMIT=1 ${leftOut} ${QN_SANITIZER_ENVIRONMENT})
    set_tests_properties(${name}.shard${shard} PROPERTIES ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# qn_add_benchmark(name SOURCES file... [DEPS target...])
function(qn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QN_WARNINGS})
  # A benchmark wants the symbol names (perf, the profilers), not the line
  # tables: without them its file is a third of the size, and the build
  # folder some 1.5 GB smaller.
  target_link_options(${name} PRIVATE LINKER:--strip-debug)
endfunction()

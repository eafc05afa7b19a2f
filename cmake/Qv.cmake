# Helpers that give every folder of the layout the same shape:
#   <folder>/*.cpp        -> one static library
#   <folder>/tests/*.cpp  -> one GoogleTest program, registered with CTest
#   <folder>/bench/*.cpp  -> one Google Benchmark program (built with QV_BUILD_BENCH)
#   <folder>/fuzz/*.cpp   -> one libFuzzer program per file (built with QV_FUZZ), see qv_library_fuzz

# qv_library(<target> [DEPS <targets>...] [PUBLIC_DEFS <defs>...] [SUBDIRS <folders>...])
# SUBDIRS: folders of the library's own sources (a large library kept in rooms, still one library).
function(qv_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEFS;EXCLUDE;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder whose first sources have not arrived yet still gives a library to link against.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  if(QV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_PUBLIC_DEFS)
    target_compile_definitions(${target} PUBLIC ${ARG_PUBLIC_DEFS})
  endif()
  qv_library_tests(${target})
  qv_library_bench(${target})
  qv_library_fuzz(${target})
endfunction()

# Tests of the folder; extra link targets may follow.
function(qv_library_tests target)
  if(NOT QV_BUILD_TESTS OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target}_tests ${tests})
  qv_test_precompiled_header(${target}_tests)
  target_link_libraries(${target}_tests PRIVATE ${target} QvTestMain ${ARGN})
  # The folder's test data is found even when the program is started by hand.
  target_compile_definitions(${target}_tests PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  qv_add_test_program(${target}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                      ENVIRONMENT "QV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
endfunction()

# Registers a test program with CTest: one test per case (the default, for picking cases by name), or
# with QV_TEST_PER_PROGRAM one test per program. Every case is a process of its own in the first form; on
# two cores the processes' start and leak scan under the sanitizers came to about a third of the tests' time.
# SHARDS n splits a program of long cases (the runs of the built program) into n tests of every n-th case
# in the second form, so they spread over all cores instead of trailing the run in one process; they start
# first.
function(qv_add_test_program program)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(QV_TEST_PER_PROGRAM AND ARG_SHARDS)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      set(name ${program}.shard${shard})
      add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
      set(environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard} ${ARG_ENVIRONMENT})
      set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST 2000 ENVIRONMENT "${environment}")
    endforeach()
  elseif(QV_TEST_PER_PROGRAM)
    add_test(NAME ${program} COMMAND ${program} --gtest_brief=1 WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    # A whole program's cases (the program's own pictures play hundreds of frames each) outlast the
    # per-case limit the test command gives.
    set_tests_properties(${program} PROPERTIES TIMEOUT 1800)
    if(ARG_ENVIRONMENT)
      set_tests_properties(${program} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  else()
    set(properties)
    if(ARG_ENVIRONMENT)
      set(properties PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${program}
      WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
      DISCOVERY_TIMEOUT 60
      # Case values can hold pointers; their printed bytes would change the test names from run to run.
      NO_PRETTY_VALUES
      ${properties})
  endif()
endfunction()

# With QV_PCH, GoogleTest's header is parsed once per test program instead of once per test file (about
# a third of a test file's compile time). Off by default: ccache does not cache through a precompiled
# header.
function(qv_test_precompiled_header target)
  if(QV_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

function(qv_library_bench target)
  if(NOT QV_BUILD_BENCH OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/bench)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(NOT benches)
    return()
  endif()
  add_executable(${target}_bench ${benches})
  target_link_libraries(${target}_bench PRIVATE ${target} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY QV_BENCH_PROGRAMS ${target}_bench)
  # At test size: each benchmark runs briefly and none may report an error; a benchmark whose work counter
  # is not above zero reports one (TestSupport/BenchWork.h). The fixtures live as long as the process.
  if(QV_BUILD_TESTS)
    add_test(NAME BenchSmoke.${target} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/bench-smoke.sh $<TARGET_FILE:${target}_bench>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # A program of battle benchmarks plays minutes of game under the sanitizers, past the default limit.
    set_tests_properties(BenchSmoke.${target} PROPERTIES LABELS bench-smoke TIMEOUT 900
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:intercept_tls_get_addr=0")
  endif()
endfunction()

# Every fuzz/<Name>.cpp of the folder is the libFuzzer target <Name>; all of a folder's targets make one
# program, <target>_fuzz, linked against the folder's library (extra link targets may follow), with a link
# <Name> to it for each target that starts it as that target (cmake/FuzzMain.cpp). A target's seeds are the
# committed corpus fuzz/corpus/<Name>/ and the folders that fuzz/<Name>.seeds names, one a line, relative
# to the repository (sample data, test fixtures); fuzz/<Name>.dict, when present, is its libFuzzer
# dictionary (the format's key words). CTest runs each target for QV_FUZZ_SECONDS through scripts/fuzz.sh
# (label "fuzz").
function(qv_library_fuzz target)
  if(NOT QV_FUZZ OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  if(NOT fuzzers)
    return()
  endif()
  set(program ${target}_fuzz)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_targets.inc)
  set(list_text "")
  foreach(source IN LISTS fuzzers)
    get_filename_component(name ${source} NAME_WE)
    string(APPEND list_text "QV_FUZZ_TARGET(${name})\n")
    set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS
      "LLVMFuzzerTestOneInput=QvFuzzInput_${name};LLVMFuzzerInitialize=QvFuzzInit_${name}")
  endforeach()
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${list_text}")
  add_executable(${program} ${fuzzers} ${PROJECT_SOURCE_DIR}/cmake/FuzzMain.cpp)
  target_link_libraries(${program} PRIVATE ${target} ${ARGN})
  target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${program} PRIVATE QV_FUZZ_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                             QV_FUZZ_TARGETS_FILE="${list_file}")
  foreach(source IN LISTS fuzzers)
    get_filename_component(name ${source} NAME_WE)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${program}> ${CMAKE_CURRENT_BINARY_DIR}/${name}
      VERBATIM)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
    set(seed_list ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.seeds)
    if(EXISTS ${seed_list})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${seed_list})
      file(STRINGS ${seed_list} extra REGEX "^[^#]")
      foreach(folder IN LISTS extra)
        string(STRIP "${folder}" folder)
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
          message(FATAL_ERROR "${seed_list}: no folder ${folder}")
        endif()
        list(APPEND seeds ${PROJECT_SOURCE_DIR}/${folder})
      endforeach()
    endif()
    set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.dict)
    if(EXISTS ${dictionary})
      list(APPEND seeds -dict=${dictionary})
    endif()
    add_test(NAME fuzz.${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh ${CMAKE_CURRENT_BINARY_DIR}/${name} ${QV_FUZZ_SECONDS}
                     ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${name} ${seeds})
    # The run is bounded by the script; the margin covers start-up and the replay of a large corpus.
    math(EXPR limit "${QV_FUZZ_SECONDS} + 120")
    # Started first, so the long runs overlap the unit tests instead of trailing them.
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${limit} COST 1000)
  endforeach()
endfunction()

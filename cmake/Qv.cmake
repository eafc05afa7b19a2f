# Helpers that give every folder of the layout the same shape:
#   <folder>/*.cpp        -> one static library
#   <folder>/tests/*.cpp  -> one GoogleTest program, registered with CTest
#   <folder>/bench/*.cpp  -> one Google Benchmark program (built with QV_BUILD_BENCH)

# qv_library(<target> [DEPS <targets>...] [PUBLIC_DEFS <defs>...])
function(qv_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEFS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder whose first sources have not arrived yet still gives a library to link against.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_PUBLIC_DEFS)
    target_compile_definitions(${target} PUBLIC ${ARG_PUBLIC_DEFS})
  endif()
  qv_library_tests(${target})
  qv_library_bench(${target})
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
  target_link_libraries(${target}_tests PRIVATE ${target} QvTestMain ${ARGN})
  # The folder's test data is found even when the program is started by hand.
  target_compile_definitions(${target}_tests PRIVATE QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${target}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    # Case values can hold pointers; their printed bytes would change the test names from run to run.
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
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
endfunction()

# Helpers shared by every library of the project.

# zmara_library(NAME DIRS <source dirs...> INCLUDES <dirs...> LINKS <libs...>)
# Builds a static library from every .cpp below the given source dirs.
function(zmara_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;INCLUDES;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# zmara_tests(PREFIX DIR LINKS <libs...>)
# Every DIR/*_test.cpp becomes one GoogleTest executable named PREFIX_<stem>.
# Every DIR/<name>/*.cpp folder becomes one executable too, for tests that
# need several sources.
function(zmara_tests prefix dir)
  if(NOT ZMARA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      ZMARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ZMARA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# zmara_benchmarks(PREFIX DIR LINKS <libs...>)
# Every DIR/*_bench.cpp becomes one Google Benchmark executable.
function(zmara_benchmarks prefix dir)
  if(NOT ZMARA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_bench.cpp)
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${bench})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
    add_dependencies(benchmarks ${target})
  endforeach()
endfunction()

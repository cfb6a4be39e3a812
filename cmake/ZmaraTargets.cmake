# Helpers shared by every library of the project.

# zmara_library(NAME [NO_UNITY] DIRS <source dirs...> INCLUDES <dirs...> LINKS <libs...>)
# Builds a library from every .cpp below the given source dirs: static, or
# shared with BUILD_SHARED_LIBS. Unless NO_UNITY is given, the sources are
# compiled ZMARA_UNITY_BATCH at a time, each batch as one unit, so that the
# shared headers are parsed once per batch (0 compiles each on its own).
function(zmara_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DIRS;INCLUDES;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(ZMARA_UNITY_BATCH GREATER 1 AND NOT ARG_NO_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZMARA_UNITY_BATCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# zmara_tests(PREFIX DIR LINKS <libs...> [TSAN <stems...>] [SLOW <stems...>])
# Every DIR/*_test.cpp becomes one GoogleTest executable named PREFIX_<stem>,
# run whole as one CTest test named after it: starting a sanitized program
# costs more than most of its tests. The stems after SLOW (the game's runs)
# have their tests listed when they are built and run each in a process of
# its own, started first when tests run in parallel.
# In the ThreadSanitizer build (ZMARA_TSAN) only the stems listed after TSAN
# are built; the target tsan_tests builds them all. Sanitizer builds run
# each test program through scripts/lsanretry.sh, and the AddressSanitizer
# build links cmake/test_prefault.cpp into each.
function(zmara_tests prefix dir)
  if(NOT ZMARA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS;TSAN;SLOW" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    if(ZMARA_TSAN AND NOT stem IN_LIST ARG_TSAN)
      continue()
    endif()
    set(target ${prefix}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main
      zmara_test_keep_libraries)
    # Helpers shared by the tests of every folder.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
    target_compile_definitions(${target} PRIVATE
      ZMARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ZMARA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${dir}/data")
    if(ZMARA_SANITIZE)
      set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/lsanretry.sh)
      target_link_libraries(${target} PRIVATE zmara_test_prefault)
    endif()
    # Mesa keeps its compiled shaders in the build folder, not in the home folder.
    set(environment "MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}")
    if(stem IN_LIST ARG_SLOW)
      gtest_discover_tests(${target} DISCOVERY_MODE POST_BUILD DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 900 COST 100 ENVIRONMENT ${environment})
    else()
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES TIMEOUT 900 ENVIRONMENT ${environment})
    endif()
    if(ZMARA_TSAN)
      add_dependencies(tsan_tests ${target})
    endif()
  endforeach()
endfunction()

# zmara_fuzz(NAME SOURCE <file> CORPUS <dir> LINKS <libs...>)
# SOURCE defines LLVMFuzzerTestOneInput. The test build gets NAME_replay, a
# CTest test that runs every file of CORPUS (and of CORPUS/../crashes) through
# it; with clang and ZMARA_FUZZ a real libFuzzer binary NAME is built too.
function(zmara_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LINKS" ${ARGN})
  if(ZMARA_TESTS AND NOT ZMARA_TSAN)
    add_executable(${name}_replay ${ARG_SOURCE})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LINKS} zmara_fuzz_replay_main zmara_test_keep_libraries)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 600
      ENVIRONMENT "MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}")
  endif()
  if(ZMARA_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Libraries stay loaded to the leak check at exit, as in the test programs.
    add_executable(${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/cmake/test_keep_libraries.cpp)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endif()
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

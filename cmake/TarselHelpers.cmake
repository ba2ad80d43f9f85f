include(GoogleTest)

# A test that proves memory faults (a late answer writing into a freed row, a read past a buffer) is
# built with AddressSanitizer and leak checking in every build whose own sanitizer does not already
# cover it; ThreadSanitizer builds leave it plain, as the two do not mix. The leak rules are those of
# scripts/sanitize.sh.
function(tarsel_test_memory_checked name env_var)
  if(TARSEL_ASAN OR TARSEL_TSAN)
    return()
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=address)
  set(${env_var} ${${env_var}} "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/lsan.supp:print_suppressions=0"
    PARENT_SCOPE)
endfunction()

# tarsel_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l] [ENV K=V ...] [LOCKS r ...] [ASAN])
# One GoogleTest executable, its cases registered with CTest one by one. LOCKS names resources (a fixed
# port) its cases must not share with other tests running at the same time. ASAN: memory-checked (above).
function(tarsel_add_gtest name)
  cmake_parse_arguments(T "ASAN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_ASAN)
    tarsel_test_memory_checked(${name} T_ENV)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    INSTALL_RPATH "$ORIGIN/../bin")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TARSEL_BIN_DIR="${TARSEL_BIN_DIR}" TARSEL_MEDIA_DIR="${TARSEL_BIN_DIR}/media"
    TARSEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Tests read the sample clips (TARSEL_MEDIA_DIR): building a test alone makes them too.
  if(TARGET sample_media)
    add_dependencies(${name} sample_media)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Discovery hands its PROPERTIES on as one flat list, so a value that is a list (two labels, two
  # variables) would lose its pairing. Those are set by a script CTest reads after the discovered names.
  # That script reaches only the names discovery lists, which leave out any name with a square bracket
  # (a parameterised case named by its printed value): the program's own name, a single value, is
  # therefore given at discovery too, so every case carries it and a run can pick programs (ctest -L).
  list(APPEND T_LABELS ${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${name}
    DISCOVERY_TIMEOUT 60)
  set(list_props "LABELS [==[${T_LABELS}]==]")
  if(T_ENV)
    string(APPEND list_props " ENVIRONMENT [==[${T_ENV}]==]")
  endif()
  if(T_LOCKS)
    string(APPEND list_props " RESOURCE_LOCK [==[${T_LOCKS}]==]")
  endif()
  set(props_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${props_script}"
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${list_props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props_script}")
endfunction()

# tarsel_add_qtest(NAME SOURCES a.cpp LIBS x y [ENV K=V ...] [NO_SKIN] [ASAN])
# One Qt Test executable run as one CTest test on the offscreen platform. A test of the operator
# program's libraries (Client*) sees the program's font and skin.qss (ClientTestSkin) unless it
# says NO_SKIN. ASAN: memory-checked (above).
function(tarsel_add_qtest name)
  cmake_parse_arguments(T "NO_SKIN;ASAN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_ASAN)
    tarsel_test_memory_checked(${name} T_ENV)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON
    INSTALL_RPATH "$ORIGIN/../bin")
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt::Test Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TARSEL_BIN_DIR="${TARSEL_BIN_DIR}" TARSEL_MEDIA_DIR="${TARSEL_BIN_DIR}/media"
    TARSEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Tests read the sample clips (TARSEL_MEDIA_DIR): building a test alone makes them too.
  if(TARGET sample_media)
    add_dependencies(${name} sample_media)
  endif()
  if(NOT T_NO_SKIN AND TARGET ClientTestSkin)
    foreach(lib IN LISTS T_LIBS)
      if(lib MATCHES "^Client")
        target_link_libraries(${name} PRIVATE ClientTestSkin)
        break()
      endif()
    endforeach()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  list(APPEND T_LABELS ${name})  # as for GoogleTest programs: a run can pick programs (ctest -L)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}" LABELS "${T_LABELS}")
endfunction()

# tarsel_add_qtest_run(NAME PROGRAM [ARG ...] [ENV K=V ...])
# Another run of a Qt Test program of tarsel_add_qtest (same folder), with arguments of its own and
# the program's time limit, environment and labels; ENV sets variables of its own over the
# program's.
function(tarsel_add_qtest_run name program)
  cmake_parse_arguments(T "" "" "ENV" ${ARGN})
  add_test(NAME ${name} COMMAND ${program} ${T_UNPARSED_ARGUMENTS} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  get_test_property(${program} TIMEOUT timeout)
  get_test_property(${program} ENVIRONMENT environment)
  get_test_property(${program} LABELS labels)
  foreach(setting IN LISTS T_ENV)
    string(REGEX REPLACE "=.*" "" variable "${setting}")
    list(FILTER environment EXCLUDE REGEX "^${variable}=")
    list(APPEND environment "${setting}")
  endforeach()
  list(APPEND labels ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${environment}" LABELS "${labels}")
endfunction()

# tarsel_tool_program(TARGET ...)
# Programs for the build and its developers (seed and picture makers, demos) are not the user's:
# they land in build/tool-bin beside the program folder, and find the suite's libraries in it.
function(tarsel_tool_program)
  set_target_properties(${ARGN} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tool-bin
    INSTALL_RPATH "$ORIGIN/../bin")
endfunction()

# tarsel_copy_resources(TARGET folder)
# Copies a deliverable's runtime files into the program folder whenever they change.
function(tarsel_copy_resources target folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  set(outputs)
  foreach(f IN LISTS files)
    add_custom_command(OUTPUT ${TARSEL_BIN_DIR}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${folder}/${f} ${TARSEL_BIN_DIR}/${f}
      DEPENDS ${folder}/${f} VERBATIM)
    list(APPEND outputs ${TARSEL_BIN_DIR}/${f})
  endforeach()
  add_custom_target(${target}_resources ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_resources)
endfunction()

# tarsel_add_fuzzer(NAME SOURCES a.cpp LIBS x y [INCLUDES dir ...] SEEDS folder ... [SEEDS_FROM target ...])
# A fuzz target (LLVMFuzzerTestOneInput) and its seed test NAMESeeds (label fuzz alone, so the
# ThreadSanitizer run's picking by program name leaves it out), which feeds every
# file of the SEEDS folders to it once; SEEDS_FROM names the targets that make them at build time.
# With -DTARSEL_FUZZ=ON (clang) it is a libFuzzer program; otherwise a plain program whose main feeds
# the files named on its command line, so every build compiles and runs each target.
function(tarsel_add_fuzzer name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;SEEDS;SEEDS_FROM" ${ARGN})
  if(NOT T_SEEDS)
    message(FATAL_ERROR "${name}: a fuzz target needs SEEDS")
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    INSTALL_RPATH "$ORIGIN/../bin")
  target_include_directories(${name} PRIVATE ${T_INCLUDES} ${CMAKE_SOURCE_DIR}/platform/testing/include)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set(env "QT_QPA_PLATFORM=offscreen")
  if(TARSEL_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    set(run_once -runs=0)
    # Leaks inside outside libraries (fontconfig's lazy font loading) are theirs, as in the script.
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/sanitizers/lsan.supp:print_suppressions=0")
  else()
    target_link_libraries(${name} PRIVATE TarselFuzzReplay)
    set(run_once)
  endif()
  if(T_SEEDS_FROM)
    add_dependencies(${name} ${T_SEEDS_FROM})
  endif()
  add_test(NAME ${name}Seeds COMMAND ${name} ${run_once} ${T_SEEDS} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(${name}Seeds PROPERTIES LABELS fuzz TIMEOUT 300 ENVIRONMENT "${env}")
endfunction()

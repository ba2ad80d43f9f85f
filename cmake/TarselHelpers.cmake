include(GoogleTest)

# tarsel_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l] [ENV K=V ...] [LOCKS r ...])
# One GoogleTest executable, its cases registered with CTest one by one. LOCKS names resources (a fixed
# port) its cases must not share with other tests running at the same time.
function(tarsel_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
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
  list(APPEND T_LABELS ${name})  # each case carries its program's name, so a run can pick programs (ctest -L)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES TIMEOUT ${T_TIMEOUT}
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

# tarsel_add_qtest(NAME SOURCES a.cpp LIBS x y [ENV K=V ...] [NO_SKIN])
# One Qt Test executable run as one CTest test on the offscreen platform. A test of the operator
# program's libraries (Client*) sees the program's font and skin.qss (ClientTestSkin) unless it
# says NO_SKIN.
function(tarsel_add_qtest name)
  cmake_parse_arguments(T "NO_SKIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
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
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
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

# tarsel_add_fuzzer(NAME SOURCES a.cpp LIBS x y): built only with -DTARSEL_FUZZ=ON under clang.
function(tarsel_add_fuzzer name)
  if(NOT TARSEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    INSTALL_RPATH "$ORIGIN/../bin")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
endfunction()

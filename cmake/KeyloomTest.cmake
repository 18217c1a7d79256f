# keyloom_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>]
#                  [FIXTURES <fixtures...>] [RESOURCE_LOCK <name>])
#
# One GoogleTest executable per test folder. GUI tests get a main that creates
# a QApplication (on the offscreen platform when the test command sets it).
function(keyloom_add_test name)
  cmake_parse_arguments(T "GUI" "RESOURCE_LOCK" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE keyloom_testsupport_gui Qt6::Test ${T_LIBS} GTest::gtest GTest::gmock)
    keyloom_link_qt_platforms(${name})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} keyloom_testsupport_main GTest::gtest GTest::gmock)
  endif()
  # No folder of the clone's goes into a test's objects (support/TestPaths.h
  # has them), so a fresh clone finds every one in the compiler cache.
  set(labels unit)
  if(T_LABELS)
    set(labels ${T_LABELS})
  endif()
  set(fixtures)
  if(T_FIXTURES)
    set(fixtures FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  # Tests that share something of the machine's (a name only one process
  # may hold) take turns: ctest never runs two holding the same lock at once.
  set(lock)
  if(T_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}" ${fixtures} ${lock})
endfunction()

# sorvik_add_test(NAME name SOURCES ... [WIDGET_SOURCES ...] LIBS ... [WIDGET_LIBS ...] [QT_MAIN])
# One GoogleTest executable per folder; widget tests run offscreen so that no display is needed.
#   SOURCES         tests that need no widgets
#   WIDGET_SOURCES  tests that build windows or need the QApplication otherwise (fonts,
#                   printing); the program then gets one
#   LIBS            what every test of the program links (logic libraries)
#   WIDGET_LIBS     what the widget tests link besides (the folders' *_ui libraries)
#   QT_MAIN         a QApplication without widget tests (for event loops and queued calls)
# The folder's areas.cpp, when it has one, defines the resets of the fixtures' base
# (tests/support/isolation.h).
#
# Besides each test on its own, CTest runs the whole program shuffled and twice (label
# "whole"), so a test that only passes after, before or without another one fails.
#
# The ThreadSanitizer build (SORVIK_TSAN) builds the programs from their SOURCES only, without a
# QApplication: the Qt libraries are not instrumented, and their widgets and event loop would
# only bury real findings under false ones.
function(sorvik_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME" "SOURCES;WIDGET_SOURCES;LIBS;WIDGET_LIBS" ${ARGN})
  set(sources ${T_SOURCES})
  set(libs ${T_LIBS})
  if(SORVIK_TSAN)
    set(T_QT_MAIN OFF)
  else()
    list(APPEND sources ${T_WIDGET_SOURCES})
    list(APPEND libs ${T_WIDGET_LIBS})
    if(T_WIDGET_SOURCES)
      set(T_QT_MAIN ON)
    endif()
  endif()
  if(NOT sources)
    return()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/areas.cpp)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/areas.cpp)
  endif()

  add_executable(${T_NAME} ${sources})
  if(T_QT_MAIN)
    set(main_lib sorvik_test_qt_main)
  else()
    set(main_lib GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${libs} sorvik_test_support sorvik_test_seed ${main_lib} GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS single)
  add_test(NAME ${T_NAME}.whole COMMAND ${T_NAME} --gtest_shuffle --gtest_repeat=2 --gtest_brief=1)
  set_tests_properties(${T_NAME}.whole PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900 LABELS whole)
endfunction()

# sorvik_add_test(NAME name SOURCES ... LIBS ... [QT_MAIN])
# One GoogleTest executable per folder; widget tests run offscreen so that no display is needed.
# QT_MAIN gives the program a QApplication (for widgets, event loops and queued calls).
function(sorvik_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT_MAIN)
    set(main_lib sorvik_test_qt_main)
  else()
    set(main_lib GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} sorvik_test_support ${main_lib} GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

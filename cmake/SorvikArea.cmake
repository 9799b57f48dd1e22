# The libraries of a folder: its logic and, apart, its widgets.
#
#   sorvik_add_area(NAME name LIBS ... [UI_LIBS ...])
#     <name>     every .cpp of the folder except the widget files; links LIBS, which carry no
#                QtWidgets (the logic libraries and platform, QtCore only, or QtGui for drawing).
#     <name>_ui  the widget files: the dialog classes (C*Dlg*.cpp, C*Sel.cpp, property pages C*Pg*.cpp, C*Set.cpp) and the widget
#                forms of the windows that the logic opens through the seam (*_ui.cpp). Links
#                <name>, platform_ui (QtWidgets) and UI_LIBS.
#   sorvik_add_ui_library(name SOURCES ... LIBS ...)
#     a widget library of explicitly listed sources.
#
# A logic library has no QtWidgets include path, so `#include <QDialog>` there does not
# compile, and no test program of logic alone links QtWidgets, so a widget call there does not
# link. The `layers` test (cmake/CheckLayers.cmake) refuses the forms the include path cannot
# catch (<QtWidgets/QDialog>, a folder's dialog header). The ThreadSanitizer build builds no
# widget library at all.
function(sorvik_add_ui_library name)
  cmake_parse_arguments(U "" "" "SOURCES;LIBS" ${ARGN})
  if(SORVIK_TSAN OR NOT U_SOURCES)
    return()
  endif()
  add_library(${name} STATIC ${U_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${U_LIBS})
endfunction()

function(sorvik_add_area)
  cmake_parse_arguments(A "" "NAME" "LIBS;UI_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB ui_sources CONFIGURE_DEPENDS ${dir}/C*Dlg*.cpp ${dir}/C*Sel.cpp ${dir}/C*Pg*.cpp ${dir}/C*Set.cpp ${dir}/*_ui.cpp)
  if(ui_sources)
    list(REMOVE_ITEM sources ${ui_sources})
  endif()
  add_library(${A_NAME} STATIC ${sources})
  target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
  sorvik_add_ui_library(${A_NAME}_ui SOURCES ${ui_sources} LIBS ${A_NAME} platform_ui ${A_UI_LIBS})
endfunction()

# The `layers` test: the logic files of the lower folders include no widget header.
#   cmake -DSOURCE_DIR=<tree> -DWIDGET_DIRS=<QtWidgets;QtPrintSupport header dirs>
#         -DGUI_DIR=<QtGui header dir> -P CheckLayers.cmake
# The logic libraries have no QtWidgets include path, so `#include <QDialog>` already fails to
# compile there. Qt's top include folder is on every path, though, so <QtWidgets/QDialog> would
# compile, and a folder's own dialog headers are on the path as well: this check refuses both.
# The logic of platform, settings, store and comm includes no QtGui header either; common may
# (its drawing layer paints with QtGui), and camera (its still picture is drawn on the pass).
#
# Widget files (the folders' *_ui libraries, cmake/SorvikArea.cmake): C*Dlg*, C*Sel, C*Pg*, C*Set, *_ui, *_qt,
# and platform's startup (fonts and dialog units).

cmake_minimum_required(VERSION 3.25)

set(folders platform common settings store comm review camera)
set(widget_name_regex "^(C[A-Za-z0-9]*Dlg[A-Za-z0-9]*|C[A-Za-z0-9]*Sel|C[A-Za-z0-9]*Pg[A-Za-z0-9]*|C[A-Za-z0-9]*Set|[A-Za-z0-9_]*_ui|[A-Za-z0-9_]*_qt)\\.(h|cpp)$")

function(is_widget_file path out)
  get_filename_component(name ${path} NAME)
  if(name MATCHES "${widget_name_regex}" OR path MATCHES "(^|/)platform/startup\\.(h|cpp)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Header names of a Qt module folder (QDialog, qdialog.h, ...).
function(module_headers dirs out)
  set(names "")
  foreach(dir IN LISTS dirs)
    file(GLOB entries RELATIVE ${dir} ${dir}/*)
    list(APPEND names ${entries})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

module_headers("${WIDGET_DIRS}" widget_headers)
module_headers("${GUI_DIR}" gui_headers)
if(NOT widget_headers OR NOT gui_headers)
  message(FATAL_ERROR "layers: no Qt headers found in '${WIDGET_DIRS}' and '${GUI_DIR}'")
endif()

set(faults "")
set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    is_widget_file(${rel} widget)
    if(widget)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        get_filename_component(leaf ${header} NAME)
        if(header MATCHES "^(QtWidgets|QtPrintSupport)/" OR (NOT header MATCHES "/" AND leaf IN_LIST widget_headers))
          list(APPEND faults "${rel}: ${line} (a widget header)")
        elseif(NOT folder MATCHES "^(common|camera)$" AND
               (header MATCHES "^QtGui/" OR (NOT header MATCHES "/" AND leaf IN_LIST gui_headers)))
          list(APPEND faults "${rel}: ${line} (a QtGui header)")
        endif()
      elseif(line MATCHES "\"([^\"]+)\"")
        is_widget_file(${CMAKE_MATCH_1} included_widget)
        if(included_widget)
          list(APPEND faults "${rel}: ${line} (a header of a widget library)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "layers: no logic files under ${SOURCE_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layers: logic files that include widgets:\n  ${text}")
endif()
message(STATUS "layers: ${checked} logic files include no widget header")

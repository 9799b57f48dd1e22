# The `layers` test: the folders are layers, and an include never runs up them; the logic files
# include no widget header.
#   cmake -DSOURCE_DIR=<tree> -DFOLDERS=<folders, lowest layer first, comma-separated>
#         -DWIDGET_DIRS=<QtWidgets;QtPrintSupport header dirs> -DGUI_DIR=<QtGui header dir>
#         -P CheckLayers.cmake
# FOLDERS is the one list of the build (SORVIK_FOLDERS in the top CMakeLists.txt). A file of a
# folder, logic and widgets alike, may include the headers of its own folder and of the folders
# before it; a lower folder reaches a higher one only through a hook that the higher one fills
# in at start-up.
#
# The logic libraries have no QtWidgets include path, so `#include <QDialog>` already fails to
# compile there. Qt's top include folder is on every path, though, so <QtWidgets/QDialog> would
# compile, and a folder's own dialog headers are on the path as well: this check refuses both.
# The logic of the folders that do not draw includes no QtGui header either.
#
# Widget files (the folders' *_ui libraries, cmake/SorvikArea.cmake): C*Dlg*, C*Sel, C*Pg*, C*Set, *_ui, *_qt,
# and platform's startup (fonts and dialog units).

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" FOLDERS "${FOLDERS}")
if(NOT FOLDERS)
  message(FATAL_ERROR "layers: no folder order given (-DFOLDERS)")
endif()
# Widgets through and through: the shell and the outside-check tools.
set(widget_folders app tools)
# The logic of these draws on the pass (QtGui): the drawing layer, the monitor pages, the graphs,
# the reports and the still picture.
set(drawing_folders common monitor review reports camera)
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

set(upward "")
set(faults "")
set(checked 0)
foreach(folder IN LISTS FOLDERS)
  list(FIND FOLDERS ${folder} layer)
  list(FIND widget_folders ${folder} widgets_only)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    math(EXPR checked "${checked} + 1")
    is_widget_file(${rel} widget)
    if(NOT widgets_only EQUAL -1)
      set(widget TRUE)
    endif()
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      string(STRIP "${line}" line)
      if(line MATCHES "\"([^\"/]+)/[^\"]+\"")
        list(FIND FOLDERS ${CMAKE_MATCH_1} included_layer)
        if(included_layer GREATER layer)
          list(APPEND upward "${rel}: ${line} (${folder} is below ${CMAKE_MATCH_1})")
        endif()
      endif()
      if(widget)
        continue()
      endif()
      if(line MATCHES "<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        get_filename_component(leaf ${header} NAME)
        if(header MATCHES "^(QtWidgets|QtPrintSupport)/" OR (NOT header MATCHES "/" AND leaf IN_LIST widget_headers))
          list(APPEND faults "${rel}: ${line} (a widget header)")
        elseif(NOT folder IN_LIST drawing_folders AND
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
  message(FATAL_ERROR "layers: no source files under ${SOURCE_DIR}")
endif()
set(report "")
if(upward)
  list(JOIN FOLDERS " < " order)
  list(JOIN upward "\n  " text)
  string(APPEND report "includes that run up the layers (${order}):\n  ${text}\n")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  string(APPEND report "logic files that include widgets:\n  ${text}\n")
endif()
if(report)
  message(FATAL_ERROR "layers: ${report}")
endif()
list(JOIN FOLDERS " < " order)
message(STATUS "layers: ${checked} files keep to ${order}; their logic includes no widget header")

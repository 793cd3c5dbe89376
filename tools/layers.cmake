# Only the window libraries, whose sources all sit in a ui/ folder, may link
# Qt Widgets or Print Support: the work below the windows is tested without a
# display, and one library reaching for a widget would bring the windows into
# every program and test that links it. Nor may the work link Qt Gui, but
# for the libraries named as drawing images of their own (GUI_ALLOWED).
# Configuration stops at a library that does, naming the links through
# which it gets there.

set(KV_WINDOW_MODULES Qt6::Widgets Qt6::PrintSupport Qt::Widgets Qt::PrintSupport)
set(KV_GUI_MODULES Qt6::Gui Qt::Gui)

# True when every source of the target lies in a ui/ folder.
function(_kv_is_window_library target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(window OFF)
  if(sources)
    set(window ON)
    foreach(src ${sources})
      if(src MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
      if(NOT path MATCHES "(^|/)ui/")
        set(window OFF)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${window} PARENT_SCOPE)
endfunction()

# The chain of links from `target` to one of `modules` ("a -> b ->
# Qt6::Widgets"), or "" when it links none, through the libraries built
# here and the imported ones alike.
function(_kv_window_link target modules out)
  set(queue ${target})
  set(seen ${target})
  set(chain_${target} ${target})
  while(queue)
    list(POP_FRONT queue t)
    set(links)
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${t} ${prop})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    foreach(link ${links})
      # A static library's private links reach its users as $<LINK_ONLY:...>.
      if(link MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
        set(link ${CMAKE_MATCH_1})
      elseif(link MATCHES "\\$<")
        continue()
      endif()
      if(link IN_LIST modules)
        set(${out} "${chain_${t}} -> ${link}" PARENT_SCOPE)
        return()
      endif()
      if(TARGET ${link} AND NOT link IN_LIST seen)
        get_target_property(real ${link} ALIASED_TARGET)
        if(real)
          set(link ${real})
        endif()
        list(APPEND seen ${link})
        list(APPEND queue ${link})
        set(chain_${link} "${chain_${t}} -> ${link}")
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every library below `dir` (its folder and those added under it) whose
# sources are not all in a ui/ folder.
function(_kv_work_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      _kv_is_window_library(${t} window)
      if(NOT window)
        list(APPEND found ${t})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _kv_work_libraries(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kv_check_window_layers dir)
  cmake_parse_arguments(L "" "" "GUI_ALLOWED" ${ARGN})
  _kv_work_libraries(${dir} libraries)
  foreach(t ${libraries})
    set(modules ${KV_WINDOW_MODULES})
    if(NOT t IN_LIST L_GUI_ALLOWED)
      list(APPEND modules ${KV_GUI_MODULES})
    endif()
    _kv_window_link(${t} "${modules}" chain)
    if(chain)
      message(FATAL_ERROR "Library ${t} is not a window library (its sources are not all in a ui/ folder) "
                          "but links Qt Gui, Widgets or Print Support: ${chain}")
    endif()
  endforeach()
endfunction()

# Nor does the work below the windows reach for the display through Qt Gui:
# one ctest entry per library outside ui/ fails when the library needs the
# application of a display, a screen, the cursor or a widget (the print
# model's images and fonts are no display), and one more for each but the
# GUI_ALLOWED when it needs any of Qt Gui's images, painting or fonts: what
# it calls, whatever its links say.
function(kv_check_display_symbols dir)
  cmake_parse_arguments(L "" "" "GUI_ALLOWED" ${ARGN})
  _kv_work_libraries(${dir} libraries)
  foreach(t ${libraries})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_test(NAME display_symbols_${t} COMMAND ${CMAKE_NM} -C -u $<TARGET_FILE:${t}>)
      set_tests_properties(display_symbols_${t} PROPERTIES
        FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor")
      if(NOT t IN_LIST L_GUI_ALLOWED)
        add_test(NAME gui_symbols_${t} COMMAND ${CMAKE_NM} -C -u $<TARGET_FILE:${t}>)
        set_tests_properties(gui_symbols_${t} PROPERTIES FAIL_REGULAR_EXPRESSION
          "[^A-Za-z_]Q(Gui[A-Za-z]*|Image|Pixmap|Painter|Font|Color|Pen|Brush|Icon|Transform|Region|Polygon|PageSize|PageLayout|PdfWriter|TextDocument|KeySequence)[^A-Za-z]")
      endif()
    endif()
  endforeach()
endfunction()

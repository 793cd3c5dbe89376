# With KV_PCH the system headers every file includes (the C++ library, Qt,
# GoogleTest) are compiled once per kind of target into a precompiled header
# that all targets of that kind reuse: even in batches, most of each
# compile step was reading those headers again.
#
# A precompiled header is valid only where the macros its headers test are
# defined as they were when it was made: the QT_<module>_LIB macros, which
# follow the Qt modules a target reaches, and Qt Test's QT_TESTCASE_* paths,
# which differ per folder. So targets are grouped by the Qt modules whose
# compile definitions reach them, and by being a test program (GoogleTest,
# the tests' optimisation); each group reuses the header of one target made
# for it. Qt Test's two paths are undefined: no test looks data up through
# them. A mismatch the grouping missed is no silent fallback: -Winvalid-pch
# with -Werror stops the build.

set(KV_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map>
    <memory> <optional> <set> <span> <stdexcept> <string> <utility> <vector>)
set(KV_PCH_CORE <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime>
    <QtCore/QDir> <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QFileInfo>
    <QtCore/QHash> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression>
    <QtCore/QSet> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer>
    <QtCore/QVariant>)
set(KV_PCH_WIDGETS <QtGui/QFont> <QtGui/QImage> <QtGui/QKeyEvent>
    <QtWidgets/QApplication> <QtWidgets/QButtonGroup> <QtWidgets/QCheckBox>
    <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QFrame>
    <QtWidgets/QGroupBox> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QListWidget> <QtWidgets/QMessageBox> <QtWidgets/QPushButton>
    <QtWidgets/QRadioButton> <QtWidgets/QScrollArea> <QtWidgets/QWidget>)
set(KV_PCH_TEST <gtest/gtest.h> <random> <QtCore/QProcess> <QtCore/QTemporaryDir>
    <QtCore/QThread>)

# The Qt modules whose usage requirements reach `target`: its own links and,
# through them, the public (not link-only) links of each library.
function(_kv_pch_qt target out)
  set(queue)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    list(APPEND queue ${links})
  endif()
  set(seen)
  set(modules)
  while(queue)
    list(POP_FRONT queue link)
    if(link MATCHES "\\$<" OR NOT TARGET ${link} OR link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    get_target_property(real ${link} ALIASED_TARGET)
    if(real)
      set(link ${real})
    endif()
    if(link MATCHES "^Qt6::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    get_target_property(more ${link} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  # Only the modules that define a QT_<module>_LIB macro tell groups apart.
  set(named)
  foreach(m ${modules})
    get_target_property(defs Qt6::${m} INTERFACE_COMPILE_DEFINITIONS)
    if(defs MATCHES "QT_[A-Z]+_LIB")
      list(APPEND named ${m})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES named)
  list(SORT named)
  set(${out} ${named} PARENT_SCOPE)
endfunction()

function(_kv_pch_targets dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _kv_pch_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kv_precompiled_headers)
  _kv_pch_targets(${CMAKE_SOURCE_DIR} targets)
  # First the groups and their files: a group of a few files would spend
  # more making its header than its files save.
  set(groups)
  foreach(t ${targets})
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    # C++ sources only (the fuzz drivers' instrumented builds keep their own).
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    _kv_pch_qt(${t} modules)
    if(NOT "Core" IN_LIST modules)
      continue()
    endif()
    get_target_property(test ${t} KV_TEST)
    if(test)
      set(kind test)
    else()
      set(kind lib)
    endif()
    list(JOIN modules "_" key)
    set(group kv_pch_${kind}_${key})
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(${group}_kind ${kind})
      set(${group}_modules ${modules})
      set(${group}_targets)
      set(${group}_files 0)
    endif()
    list(APPEND ${group}_targets ${t})
    list(LENGTH sources n)
    math(EXPR ${group}_files "${${group}_files} + ${n}")
  endforeach()

  foreach(group ${groups})
    if(${group}_files LESS 6)
      continue()
    endif()
    set(kind ${${group}_kind})
    set(modules ${${group}_modules})
    set(source ${CMAKE_BINARY_DIR}/kv_pch/${group}.cpp)
    file(WRITE ${source} "// The precompiled header of a group of targets.\n")
    add_library(${group} OBJECT ${source})
    set_target_properties(${group} PROPERTIES AUTOMOC OFF)
    set(headers ${KV_PCH_STD} ${KV_PCH_CORE})
    set(libs)
    foreach(m ${modules})
      list(APPEND libs Qt6::${m})
    endforeach()
    if("Widgets" IN_LIST modules)
      list(APPEND headers ${KV_PCH_WIDGETS})
    endif()
    if(kind STREQUAL "test")
      list(APPEND headers ${KV_PCH_TEST})
      list(APPEND libs GTest::gtest)
      if("Test" IN_LIST modules)
        list(APPEND headers <QtTest/QTest>)
      endif()
      kv_test_optimisation(${group})
    endif()
    target_link_libraries(${group} PRIVATE ${libs})
    target_precompile_headers(${group} PRIVATE ${headers})
    target_compile_options(${group} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    foreach(t ${${group}_targets})
      target_precompile_headers(${t} REUSE_FROM ${group})
      target_compile_options(${t} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    endforeach()
  endforeach()
endfunction()

option(KV_PCH "Precompile the system headers once per kind of target" OFF)
if(KV_PCH)
  kv_precompiled_headers()
endif()

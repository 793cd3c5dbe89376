# With KV_UNITY_LIBS the suite's own libraries are compiled in batches, as
# KV_UNITY does the test programs: each file spends most of its compile
# time on the Qt headers it includes, which a batch reads once. A library
# file whose file-local names clash with another file of its library is
# listed in KV_UNITY_ALONE and compiled on its own.
function(_kv_unity_dir dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH})
    # As for the test programs: g++ warns of a type from an unnamed
    # namespace inside a batch that another file's type holds.
    target_compile_options(${t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(sources ${t} SOURCES)
    foreach(src ${sources})
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
      if(rel IN_LIST KV_UNITY_ALONE)
        set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _kv_unity_dir(${sub})
  endforeach()
endfunction()

if(KV_UNITY_LIBS)
  _kv_unity_dir(${CMAKE_SOURCE_DIR})
endif()

# One static library per layer. A layer is built from one or more source
# folders, each taking every .cpp below it except those of a deeper folder
# that belongs to another layer (listed here, since a folder's layer may be
# declared after the one around it).
set(VQ_NESTED_LAYERS contacts/window contacts/records todo/records reports/model layout/records mail/protocols
    products/records products/window quotes/window layout/print catalogue/records mail/records quotes/records prefs/window app/main app/office app/toolbar)
# The layers declared so far, lowest first; each one's folders are in
# VQ_LAYER_DIRS_<name>.
set(VQ_LAYER_NAMES "")
set(VQ_TOP_LAYER "")

# The .cpp files below root/dir, less those of the nested layers inside it.
# The tests' folders follow the same layout as the sources.
function(vq_layer_sources out root dir)
  set(sources "")
  if(IS_DIRECTORY ${root}/${dir})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/${dir}/*.cpp)
  endif()
  foreach(deeper ${VQ_NESTED_LAYERS})
    string(FIND "${deeper}" "${dir}/" at)
    if(at EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${root}/${deeper}/")
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vq_layer(name folder...): the folders of one line use each other freely.
function(vq_layer name)
  set(dirs ${ARGN})
  if(NOT dirs)
    message(FATAL_ERROR "vq_layer(${name}) names no folder")
  endif()
  set(sources "")
  foreach(dir ${dirs})
    vq_layer_sources(found ${CMAKE_SOURCE_DIR} ${dir})
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(VQ_TOP_LAYER)
      target_link_libraries(${name} PUBLIC ${VQ_TOP_LAYER})
    endif()
  else()
    # A folder with no code yet still takes its place in the chain.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(VQ_TOP_LAYER)
      target_link_libraries(${name} INTERFACE ${VQ_TOP_LAYER})
    endif()
  endif()
  list(APPEND VQ_LAYER_NAMES ${name})
  set(VQ_LAYER_NAMES ${VQ_LAYER_NAMES} PARENT_SCOPE)
  set(VQ_LAYER_DIRS_${name} ${dirs} PARENT_SCOPE)
  set(VQ_TOP_LAYER ${name} PARENT_SCOPE)
endfunction()

# vq_unity(target): compiles the target's .cpp files in batches of
# VQ_UNITY_BATCH_SIZE, each batch a unit that includes its files by their
# path below the source folder (found through its include path), so a batch
# reads the same from any clone. Files with compile settings of their own,
# generated ones, or those marked SKIP_UNITY_BUILD_INCLUSION, stay units of
# their own.
function(vq_unity target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batched "")
  set(alone "")
  foreach(src ${sources})
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    set(own "")
    foreach(prop SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${src}" DIRECTORY "${dir}" ${prop})
      if(value)
        set(own ON)
      endif()
    endforeach()
    string(FIND "${src}" "${CMAKE_SOURCE_DIR}/" under)
    # A file the build generates (the test programs' paths) differs from
    # clone to clone, and would make its whole batch miss the cache.
    string(FIND "${src}" "${CMAKE_BINARY_DIR}/" generated)
    if(own OR NOT src MATCHES "\\.cpp$" OR NOT under EQUAL 0 OR generated EQUAL 0)
      list(APPEND alone "${src}")
    else()
      list(APPEND batched "${src}")
    endif()
  endforeach()
  set(units "")
  set(text "")
  set(count 0)
  set(index 0)
  list(LENGTH batched total)
  foreach(src ${batched})
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR total "${total} - 1")
    if(count EQUAL VQ_UNITY_BATCH_SIZE OR total EQUAL 0)
      set(unit "${CMAKE_BINARY_DIR}/unity/${target}_${index}.cpp")
      # Written only when it changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}")
      list(APPEND units "${unit}")
      set(text "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${units} ${alone})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

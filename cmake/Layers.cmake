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

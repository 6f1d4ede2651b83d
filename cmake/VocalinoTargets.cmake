# Builds a static library from every .cpp in the given folders (new files are
# picked up at build time, so adding a class needs no edit here).
#   MATCHING regex   only the files whose name matches (one folder shared by
#                    two libraries); EXCLUDING regex   all but those
#   DRAWING          its objects go into the drawing module, not the library
#                    every program loads (see CMakeLists.txt)
function(vocalino_folder_library name)
  cmake_parse_arguments(arg "DRAWING" "MATCHING;EXCLUDING" "" ${ARGN})
  set(sources)
  foreach(dir IN LISTS arg_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(arg_MATCHING)
    list(FILTER sources INCLUDE REGEX "/${arg_MATCHING}$")
  endif()
  if(arg_EXCLUDING)
    list(FILTER sources EXCLUDE REGEX "/${arg_EXCLUDING}$")
  endif()
  # The objects are built once and go both into the folder's static library
  # (what tests link) and into one of the shared objects.
  add_library(${name}_obj OBJECT ${sources})
  target_include_directories(${name}_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC $<TARGET_OBJECTS:${name}_obj>)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_DRAWING)
    set_property(GLOBAL APPEND PROPERTY VOCALINO_DRAWING_OBJECT_LIBRARIES ${name}_obj)
  else()
    set_property(GLOBAL APPEND PROPERTY VOCALINO_OBJECT_LIBRARIES ${name}_obj)
  endif()
endfunction()

# Usage requirements for a folder library: the folder libraries it stands on
# are public (their headers are part of its own), the outside libraries are
# private, so a folder above never sees an include path it did not ask for.
function(vocalino_link name)
  cmake_parse_arguments(arg "" "" "FOLDERS;OUTSIDE" ${ARGN})
  target_link_libraries(${name} PUBLIC ${arg_FOLDERS} PRIVATE ${arg_OUTSIDE})
  foreach(folder IN LISTS arg_FOLDERS)
    if(TARGET ${folder}_obj)
      target_include_directories(${name}_obj PRIVATE $<TARGET_PROPERTY:${folder},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
  target_link_libraries(${name}_obj PRIVATE ${arg_OUTSIDE})
endfunction()

# One Google Test executable per test file; `libs` are the folder libraries it
# needs, so a half-finished class elsewhere never blocks an unrelated test.
function(vocalino_tests dir)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*Test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src} ${VOCALINO_TEST_SUPPORT})
    target_link_libraries(${base} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${base} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${base} PRIVATE
      VOCALINO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VOCALINO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${base} COMMAND ${base})
    set_tests_properties(${base} PROPERTIES TIMEOUT 300
      ENVIRONMENT "VOCALINO_RESOURCES=${PROJECT_SOURCE_DIR}/resources;SDL_AUDIODRIVER=dummy")
  endforeach()
endfunction()

# The tree's root, also for projects of their own that take modules from here (the fuzzing build).
set(ROTORBRAWL_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)

# One static library per engine module, built from every source file of its folder, so that
# adding a file needs no edit here and a module can be built and tested on its own.
#   DEPS         modules (and header vocabularies) its own headers use; passed on to users
#   SYSTEM_DEPS  libraries only its sources use; kept from users, so that no file outside the
#                module compiles with their include paths. Its tests get them too.
function(rotorbrawl_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${ROTORBRAWL_ROOT}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM_DEPS})
    rotorbrawl_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${ROTORBRAWL_ROOT}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  endif()
  set_property(TARGET ${name} PROPERTY ROTORBRAWL_SYSTEM_DEPS ${ARG_SYSTEM_DEPS})
endfunction()

# One test program per folder under tests/, each test registered with CTest.
function(rotorbrawl_test_dir name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE ROTORBRAWL_ASSETS_DIR="${ROTORBRAWL_ASSETS_DIR}"
                                             ROTORBRAWL_SOURCE_TESTS="${CMAKE_SOURCE_DIR}/tests"
                                             ROTORBRAWL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  rotorbrawl_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ROTORBRAWL_ASSETS=${ROTORBRAWL_ASSETS_DIR}")
endfunction()

# One static library per source directory, so a layer builds and tests on its own.
function(korvane_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE KORVANE_VERSION="${PROJECT_VERSION}"
    KORVANE_SHARE_DIR="${CMAKE_INSTALL_PREFIX}/share/korvane"
    KORVANE_TEST_HOME="${CMAKE_BINARY_DIR}/test-home")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Tests of one layer: every .cpp under tests/<dir> becomes one GoogleTest executable, linked
# with what all the tests share (korvane_test_support, tests/CMakeLists.txt). PROPERTIES are
# more test properties of each of its tests (a fixture they need, say).
function(korvane_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvane_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

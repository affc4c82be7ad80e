# The Python module: the package python/korvane (pure Python) around the extension
# korvane._korvane (src/python over the batch layer and those below it), for Debian's
# Python 3. The build tree holds the package in <build>/python, ready for PYTHONPATH.
if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  # Debian's interpreter, whose NumPy and pandas the module is used with, rather than
  # whichever python3 comes first on the PATH.
  set(Python_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python 3 COMPONENTS Interpreter Development.Module)
set(PYBIND11_FINDPYTHON ON)
if(Python_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(NOT Python_FOUND OR NOT pybind11_FOUND)
  # scripts/install-deps installs them (python3-dev, pybind11-dev); the rest builds without.
  message(WARNING "Python 3's headers or pybind11 not found: the Python module is not built")
  set(KORVANE_PYTHON OFF)
  return()
endif()
math(EXPR korvane_python_next_minor "${Python_VERSION_MINOR} + 1")

file(GLOB korvane_python_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/python/*.cpp)
pybind11_add_module(korvane_python MODULE NO_EXTRAS ${korvane_python_srcs})
set(korvane_python_package ${CMAKE_BINARY_DIR}/python/korvane)
set_target_properties(korvane_python PROPERTIES OUTPUT_NAME _korvane
  LIBRARY_OUTPUT_DIRECTORY ${korvane_python_package})
target_include_directories(korvane_python PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(korvane_python PRIVATE korvane_batch)

file(GLOB korvane_python_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/python/korvane/*.py)
foreach(file IN LISTS korvane_python_files)
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${korvane_python_package}/${name} COPYONLY)
endforeach()

# Debian's Python looks in /usr/lib/python3/dist-packages for the packages of the
# distribution and in /usr/local/lib/python3.X/dist-packages for those installed locally.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(korvane_python_default_dir lib/python3/dist-packages)
else()
  set(korvane_python_default_dir lib/python${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}/dist-packages)
endif()
set(KORVANE_PYTHON_INSTALL_DIR ${korvane_python_default_dir} CACHE STRING
  "Where the Python package korvane is installed, under the prefix")
install(TARGETS korvane_python LIBRARY DESTINATION ${KORVANE_PYTHON_INSTALL_DIR}/korvane COMPONENT python)
install(FILES ${korvane_python_files} DESTINATION ${KORVANE_PYTHON_INSTALL_DIR}/korvane COMPONENT python)

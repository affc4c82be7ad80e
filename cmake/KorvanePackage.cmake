# The Debian package (`cpack -G DEB`, run by scripts/package): what `cmake --install` puts
# under the prefix, placed in /usr, with the documentation files Debian asks every package for.
set(KORVANE_MAINTAINER "The Korvane developers <korvane@users.noreply.github.com>"
  CACHE STRING "Maintainer field of the Debian package")

# Debian's documentation directory: the licence in Debian's machine-readable form, and the
# changelog, compressed as the policy wants it.
set(korvane_doc_dir ${CMAKE_BINARY_DIR}/packaging/doc)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE korvane_license_text)
# The licence terms without the title and copyright lines, which the file states itself.
string(FIND "${korvane_license_text}" "Permission is hereby granted" korvane_terms_start)
string(SUBSTRING "${korvane_license_text}" ${korvane_terms_start} -1 korvane_license_text)
string(REGEX REPLACE "\n$" "" korvane_license_text "${korvane_license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" korvane_license_text "${korvane_license_text}")
string(REGEX REPLACE "\n" "\n " korvane_license_text "${korvane_license_text}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${korvane_doc_dir}/copyright @ONLY)
add_custom_command(OUTPUT ${korvane_doc_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${korvane_doc_dir}/changelog
  COMMAND ${KORVANE_GZIP} -n -9 -f ${korvane_doc_dir}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)
add_custom_target(korvane_debian_changelog ALL DEPENDS ${korvane_doc_dir}/changelog.gz)
install(FILES ${korvane_doc_dir}/copyright ${korvane_doc_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvane)
if(KORVANE_PYTHON)
  install(FILES ${korvane_doc_dir}/copyright ${korvane_doc_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-korvane COMPONENT python)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
set(CPACK_PACKAGE_CONTACT ${KORVANE_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/korvane/korvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and batch converter for Paradox and dBase tables")
set(CPACK_PACKAGE_DESCRIPTION [=[
Korvane opens legacy database tables - Paradox (.db with .mb blob files) and
dBase, FoxPro and Clipper (.dbf with .dbt/.fpt memos and .mdx indexes) -
without any database engine, strictly read-only.

The desktop viewer browses a directory of tables, shows a table's structure,
loads its records into a grid with character-set conversion, prints them and
exports them. The console mode (korvane -c) converts every table of a file or
directory to HTML, text, Excel 97-2003 or XML files, headless.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(KORVANE_VIEWER)
  # The libraries the window links are found by shlibdeps; the X11 and Wayland drivers Qt
  # loads at run time are not, and without one the window cannot open.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
if(KORVANE_PYTHON)
  # Two packages from one run: korvane (everything installed without a component) and
  # python3-korvane, the Python module for Debian's Python, which needs nothing of the first.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME korvane)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  if(KORVANE_VIEWER)
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "qt6-qpa-plugins")
  endif()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-korvane)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${korvane_python_next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pandas")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
  # Both packages share the summary line (CPack's DEB generator has one for all).
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[
This package holds the Python module korvane, which reads Paradox (.db)
and dBase, FoxPro and Clipper (.dbf) tables with Korvane's own readers:
fields, records as Python values, NumPy batches and pandas data frames,
and the batch conversion; korvane.dask spreads whole archives over a
Dask cluster.]=])
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)

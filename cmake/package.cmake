# The Debian package of what `cmake --install` installs, made by
# `cpack -G DEB` in the build directory; its dependencies come from
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wheelfit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "wheelfit developers <wheelfit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change-wheel trains for cutting screw threads on a lathe")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "wheelfit is an interactive calculator: given the leadscrew and the change
wheels of a lathe, it finds the train of four wheels that cuts a thread
nearest to the one required, in threads per inch or millimetre, pitch,
diametral pitch or module.

wheelchart prints a chart of every thread the lathe can cut from its own
wheels, with 2-, 4- and 6-wheel trains that fit, as text, CSV or a page to
print and pin up beside the lathe.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_manual_pages.cmake)
include(CPack)

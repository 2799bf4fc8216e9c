# The Debian package of what `cmake --install` installs, made by
# `cpack -G DEB` in the build directory; its dependencies come from
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wheelfit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Whoever builds the package signs it: -DWHEELFIT_PACKAGE_MAINTAINER="Name <address>".
# Unset, the package says so in its maintainer field.
set(WHEELFIT_PACKAGE_MAINTAINER "" CACHE STRING "The package's maintainer, as Name <address>")
set(wheelfit_maintainer "${WHEELFIT_PACKAGE_MAINTAINER}")
if(wheelfit_maintainer STREQUAL "")
  set(wheelfit_maintainer "Unnamed Maintainer <unnamed-maintainer@example.invalid>")
endif()
set(CPACK_PACKAGE_CONTACT "${wheelfit_maintainer}")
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
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_documents.cmake)

# The copyright file from LICENSE and the changelog from NEWS, installed
# where Debian looks for them; the package compresses the changelog.
include(${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
                                                               ${PROJECT_SOURCE_DIR}/NEWS)
wheelfit_write_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/doc/copyright)
wheelfit_write_changelog(${PROJECT_SOURCE_DIR}/NEWS "${wheelfit_maintainer}"
                         ${PROJECT_BINARY_DIR}/doc/changelog)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)

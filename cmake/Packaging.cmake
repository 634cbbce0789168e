# A Debian package of the programs, their menu entries, metainfo, icons and manual pages:
#   cmake --build build && (cd build && cpack -G DEB)
# It is meant to pass lintian as it is: its copyright in the machine-readable form, a changelog and
# the manual pages compressed as Policy wants them (gzip -9n, so that the same input gives the same
# bytes), binaries stripped. Its dependencies on libraries come from the binaries
# (dpkg-shlibdeps); what they load at run time without linking it is named here: Qt's platform
# plugins and the fonts that the forms use.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME runpack-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file packer of byte runs and two character code viewers")
# Lines of at most 80 characters; CPack puts the summary above them.
set(CPACK_PACKAGE_DESCRIPTION "runpack packs any file into a packed file of byte runs (pairs of a count
and a value) and unpacks it again, from a small Czech window; runpack-cli
does the same from the command line. codegrid and codelist show the 256
single-byte character codes as a table and as a list, with each
character's Unicode name.")
set(CPACK_PACKAGE_CONTACT "The runpack suite developers <runpack-suite@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra")
# Qt's own texts in the user's language, the desktop's file dialog (GTK, or the portal), and Qt's
# Wayland platform (without it the programs run through XWayland, blurred when the desktop scales).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme, qt6-wayland")

# The changelog in the Debian format; the first entry's version is the package's.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${changelog}
  COMMAND gzip -9nf ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${doc_dir})

include(CPack)

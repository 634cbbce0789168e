# A Debian package of the three programs, their menu entries, metainfo and icon:
#   cmake --build build && (cd build && cpack -G DEB)
# Its dependencies on libraries come from the binaries (dpkg-shlibdeps); what they load at run time
# without linking it is named here: Qt's platform plugins and the fonts that the forms use.
set(CPACK_PACKAGE_NAME runpack-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file packer of byte runs, and two single-byte code viewers")
set(CPACK_PACKAGE_DESCRIPTION "runpack packs any file into a packed file of byte runs and unpacks it again, \
from a small Czech window; codegrid and codelist show the 256 single-byte character codes as a table \
and as a list.")
set(CPACK_PACKAGE_CONTACT "The runpack suite developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fonts-dejavu-extra")
# Qt's own texts in the user's language, and the desktop's file dialog (GTK, or the portal).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme")
include(CPack)

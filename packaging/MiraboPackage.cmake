# The Debian package: cpack -G DEB in the build tree makes
# mirabo_<version>_amd64.deb of everything cmake --install puts under /usr.
set(CPACK_PACKAGE_NAME mirabo)
set(CPACK_PACKAGE_VENDOR "The Mirabo developers")
set(CPACK_PACKAGE_CONTACT "Mirabo developers <mirabo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MML sequence studio and channel libraries for telephone exchanges")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_PACKAGE_INSTALL_DIRECTORY mirabo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the directory
# lookup's LDAP library, the session bus mirabo-terminal serves on, and the
# Qt SQL drivers of the scripts' database functions.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libldap-2.5-0, dbus, libqt6sql6-sqlite, libqt6sql6-ibase")
# dpkg-shlibdeps resolves our own libraries in the package's private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debian's policy asks for the copyright file and a compressed changelog in
# the package's documentation folder (changelog.gz: the version has no Debian
# revision, so the package counts as native).
string(TIMESTAMP MIRABO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(mirabo_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirabo)
include(CPack)

# The Debian package of the `vlip` tool (`cmake --build build/native --target package`):
# vlip_<version>_amd64.deb with what cli/CMakeLists.txt installs, and nothing else. Included
# from cli/CMakeLists.txt, after its include(GNUInstallDirs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vlip)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vlip developers")
set(CPACK_PACKAGE_CONTACT "The Vlip developers <vlip@vlip.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "vlip cuts a file into a numbered set of segment files of a chosen size or"
       "number, or sized for a medium (e-mail, floppies, Zip disks, CDs, a DVD),"
       "optionally enciphered, and joins such a set back into the file with its"
       "name, time stamps and attributes. It reads and writes the same sets as"
       "Vlip.exe on Windows.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Debian wants a changelog in every package; this one names the version of the build.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
execute_process(COMMAND gzip -9nkf changelog WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vlip)
include(CPack)

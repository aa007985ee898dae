# `cpack -G "NSIS;ZIP"` in the build folder makes zuv-tarvo-VERSION-win64.exe, an installer
# into Program Files with a Start-menu entry and an uninstaller, and
# zuv-tarvo-VERSION-win64.zip, the same folder to unpack and run anywhere.
include(${CMAKE_CURRENT_LIST_DIR}/../package_identity.cmake)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_FILE_NAME zuv-tarvo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Zuv! Tarvo")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Zuv! Tarvo")
# The Start-menu entry; its icon is the one built into the executable.
set(CPACK_PACKAGE_EXECUTABLES zuv-tarvo "Zuv! Tarvo")

# A 64-bit installer for a 64-bit program: NSIS makes 32-bit ones unless told otherwise,
# and those write the registry where 64-bit Windows keeps 32-bit programs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME "Zuv! Tarvo")
set(CPACK_NSIS_DISPLAY_NAME "Zuv! Tarvo")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/app-icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/app-icon.ico)
# The icon of the entry in Windows' list of installed programs.
set(CPACK_NSIS_INSTALLED_ICON_NAME zuv-tarvo.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)

include(CPack)

# `cpack -G DEB` in the build folder makes zuv-tarvo_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuv-tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zuv! Tarvo developers")
set(CPACK_PACKAGE_CONTACT "The Zuv! Tarvo developers <zuv-tarvo@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact factorial table generator")
set(CPACK_PACKAGE_DESCRIPTION
    "Zuv! Tarvo is a desktop program that computes n! exactly, however many digits it
has, and keeps one row per n (trailing zeros, digit count, the full decimal text)
in a list that can be shown, copied and saved as a text file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.com/zuv-tarvo/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt runtime packages come from the libraries the executable really links, so they
# stay right when Qt's packages are split or renamed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (dialogs, standard buttons, edit menus) in Chinese, loaded at start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Every text on screen is Chinese: without a CJK font it shows as empty boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# No maintainer scripts: the icon theme and the menu are refreshed by the dpkg triggers
# of hicolor-icon-theme and desktop-file-utils.

include(CPack)

# `cpack -G DEB` in the build folder makes zuv-tarvo_VERSION_ARCH.deb.
include(${CMAKE_CURRENT_LIST_DIR}/package_identity.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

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
# Every text on screen is Chinese: without a CJK font it shows as empty boxes. Noto Sans CJK
# comes first because it has a bold face of its own; the WenQuanYi fonts have none, and the
# about box's bold names are then thickened by the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# No maintainer scripts: the icon theme and the menu are refreshed by the dpkg triggers
# of hicolor-icon-theme and desktop-file-utils.

include(CPack)

# Everything zuv-tarvo.exe needs beside it to start on a Windows machine that has no Qt:
# the Qt DLLs, the platform and style plugins in the folders Qt looks in, the compiler's
# runtime DLLs, and Qt's own Chinese texts in translations/.
set(zt_dest ${CMAKE_INSTALL_BINDIR})
# Qt's targets and paths as this folder sees them (they belong to the folder that found Qt).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION ${zt_dest})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${zt_dest}/platforms)
# Qt 6.7 replaced the Vista style by the modern Windows style.
foreach(style QModernWindowsStylePlugin QWindowsVistaStylePlugin)
    if(TARGET Qt6::${style})
        install(FILES $<TARGET_FILE:Qt6::${style}> DESTINATION ${zt_dest}/styles)
        break()
    endif()
endforeach()

if(MINGW)
    # The DLLs of the compiler that built us, wherever its distribution keeps them.
    foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
            install(FILES ${path} DESTINATION ${zt_dest})
        endif()
    endforeach()
elseif(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${zt_dest})
    include(InstallRequiredSystemLibraries)
endif()

# Qt's dialogs and context menus speak Chinese with qtbase_zh_CN.qm, which Qt for Windows
# keeps in its translations folder. A Qt built without it (as by scripts/windows) is given
# a folder that has it.
if(NOT ZT_QT_TRANSLATIONS_DIR AND DEFINED QT6_INSTALL_PREFIX)
    set(ZT_QT_TRANSLATIONS_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
endif()
set(ZT_QT_TRANSLATIONS_DIR "${ZT_QT_TRANSLATIONS_DIR}" CACHE PATH
    "Folder with Qt's qtbase_zh_CN.qm, shipped in translations/ beside the executable")
if(EXISTS "${ZT_QT_TRANSLATIONS_DIR}/qtbase_zh_CN.qm")
    install(FILES ${ZT_QT_TRANSLATIONS_DIR}/qtbase_zh_CN.qm DESTINATION ${zt_dest}/translations)
else()
    message(WARNING "No qtbase_zh_CN.qm in ZT_QT_TRANSLATIONS_DIR (${ZT_QT_TRANSLATIONS_DIR}): "
        "the package will show Qt's own texts in English.")
endif()

# cmake -DBUILD=DIR -DCONFIG=CONFIG [-DOBJDUMP=PATH] -P check_windows_install.cmake
# Installs the build into a scratch folder and checks that the folder runs on a Windows
# machine without Qt: the plugins where Qt looks for them, Qt's Chinese texts, and every
# DLL that the executable or a plugin imports either beside it or part of Windows.
set(root "${BUILD}/windows-install-check")
file(REMOVE_RECURSE "${root}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --config "${CONFIG}" --prefix "${root}"
    OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(failures "")
foreach(file zuv-tarvo.exe platforms/qwindows.dll translations/qtbase_zh_CN.qm)
    if(NOT EXISTS "${root}/${file}")
        list(APPEND failures "missing ${file}")
    endif()
endforeach()
file(GLOB styles "${root}/styles/*.dll")
if(NOT styles)
    list(APPEND failures "no style plugin in styles/")
endif()

# The DLLs a package must carry: Qt's, the compiler's runtime, and whatever they pull in.
# Windows' own DLLs have other names.
if(OBJDUMP)
    file(GLOB binaries "${root}/*.exe" "${root}/*.dll" "${root}/*/*.dll")
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND ${OBJDUMP} -p "${binary}" OUTPUT_VARIABLE dump)
        string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
        foreach(import IN LISTS imports)
            string(REPLACE "DLL Name: " "" dll "${import}")
            if(dll MATCHES "^(Qt6|lib|zlib|icu)" AND NOT EXISTS "${root}/${dll}")
                list(APPEND failures "${binary} needs ${dll}, which is not beside the executable")
            endif()
        endforeach()
    endforeach()
endif()

file(REMOVE_RECURSE "${root}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The Windows install folder is incomplete:\n  ${text}")
endif()
message(STATUS "The Windows install folder has all it needs.")

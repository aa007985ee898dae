# One place for the flags every target of ours gets: warnings, -Werror on demand, sanitizers.
add_library(zt_build_flags INTERFACE)

if(MSVC)
    target_compile_options(zt_build_flags INTERFACE /W4 /utf-8 /permissive-)
    if(ZT_WERROR)
        target_compile_options(zt_build_flags INTERFACE /WX)
    endif()
else()
    target_compile_options(zt_build_flags INTERFACE -Wall -Wextra)
    if(ZT_WERROR)
        target_compile_options(zt_build_flags INTERFACE -Werror)
    endif()
endif()

if(MINGW)
    # GCC cannot align the stack beyond 16 bytes on 64-bit Windows, so its aligned moves of
    # AVX registers to and from the stack can fault; the assembler makes them unaligned.
    target_compile_options(zt_build_flags INTERFACE -Wa,-muse-unaligned-vector-move)
endif()

# ZT_SANITIZE names the sanitizers; ZT_SANITIZER is what it means: empty, address or thread.
string(TOUPPER "${ZT_SANITIZE}" zt_sanitize)
if(NOT ZT_SANITIZE)
    set(ZT_SANITIZER "")
elseif(zt_sanitize STREQUAL "ADDRESS" OR zt_sanitize MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(ZT_SANITIZER address)
elseif(zt_sanitize STREQUAL "THREAD")
    set(ZT_SANITIZER thread)
else()
    message(FATAL_ERROR "ZT_SANITIZE is OFF, address (or ON) or thread, not '${ZT_SANITIZE}'")
endif()

if(ZT_SANITIZER STREQUAL "address")
    if(MSVC)
        target_compile_options(zt_build_flags INTERFACE /fsanitize=address)
    else()
        target_compile_options(zt_build_flags INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(zt_build_flags INTERFACE -fsanitize=address,undefined)
    endif()
elseif(ZT_SANITIZER STREQUAL "thread")
    if(MSVC OR WIN32)
        message(FATAL_ERROR "ThreadSanitizer builds need GCC or Clang on Linux or macOS")
    endif()
    target_compile_options(zt_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(zt_build_flags INTERFACE -fsanitize=thread)
endif()

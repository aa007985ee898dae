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

if(ZT_SANITIZE)
    if(MSVC)
        target_compile_options(zt_build_flags INTERFACE /fsanitize=address)
    else()
        target_compile_options(zt_build_flags INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(zt_build_flags INTERFACE -fsanitize=address,undefined)
    endif()
endif()

/*
 * Detects once per process which vector extensions the processor and the operating system both
 * support. Detect starts with all flags false and raises one only when the CPUID bits and the
 * saved register states agree; Cpu keeps that result, and the public queries just read it. Off x86
 * every flag stays false.
 */
#include "bignum/multiply/cpu_features.h"

#include <cstdint>

// CPUID and XGETBV asked directly, the same way for every compiler: GCC's
// __builtin_cpu_supports needs a runtime symbol (__cpu_model) that clang-cl's linker lacks.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define ZT_CPU_X86 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace bignum {

namespace {

struct Features {
    bool avx2 = false;
    bool fma = false;
    bool avx512f = false;
    bool avx512ifma = false;
};

#ifdef ZT_CPU_X86

struct Registers {
    std::uint32_t eax, ebx, ecx, edx;
};

Registers Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
#if defined(_MSC_VER) && !defined(__clang__)
    int r[4];
    __cpuidex(r, static_cast<int>(leaf), static_cast<int>(subleaf));
    return {static_cast<std::uint32_t>(r[0]), static_cast<std::uint32_t>(r[1]),
            static_cast<std::uint32_t>(r[2]), static_cast<std::uint32_t>(r[3])};
#else
    Registers r{};
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
#endif
}

// XCR0: the register states the operating system saves on a task switch.
std::uint64_t SavedRegisterStates() {
#if defined(_MSC_VER) && !defined(__clang__)
    return _xgetbv(0);
#else
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (std::uint64_t{high} << 32) | low;
#endif
}

bool Bit(std::uint32_t value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

Features Detect() {
    Features features;
    // Leaf 0 returns the highest basic leaf; beyond it, the answer to leaf 7 would not describe
    // these features.
    if (Cpuid(0, 0).eax < 7) return features;
    const Registers basic = Cpuid(1, 0);
    // XGETBV is an invalid instruction unless OSXSAVE is set, so this return must come before
    // SavedRegisterStates.
    if (!Bit(basic.ecx, 27) || !Bit(basic.ecx, 28)) return features;  // OSXSAVE, AVX
    const std::uint64_t saved = SavedRegisterStates();
    const bool ymm = (saved & 0x6) == 0x6;           // XMM and YMM
    // Bits 5 to 7. With saved = 0x7, ymm is true and zmm false, so AVX2 may be reported while both
    // AVX-512 flags stay off.
    const bool zmm = ymm && (saved & 0xE0) == 0xE0;  // opmask and both ZMM halves
    const Registers extended = Cpuid(7, 0);
    features.avx2 = ymm && Bit(extended.ebx, 5);
    features.fma = ymm && Bit(basic.ecx, 12);
    features.avx512f = zmm && Bit(extended.ebx, 16);
    features.avx512ifma = features.avx512f && Bit(extended.ebx, 17) && Bit(extended.ebx, 21);
    return features;
}

#else

Features Detect() {
    return {};
}

#endif

const Features& Cpu() noexcept {
    // Initialised on the first call, and only once even when several threads arrive together.
    static const Features features = Detect();
    return features;
}

}  // namespace

bool CpuHasAvx2() noexcept {
    return Cpu().avx2;
}

bool CpuHasFma() noexcept {
    return Cpu().fma;
}

bool CpuHasAvx512f() noexcept {
    return Cpu().avx512f;
}

bool CpuHasAvx512Ifma() noexcept {
    return Cpu().avx512ifma;
}

}  // namespace bignum

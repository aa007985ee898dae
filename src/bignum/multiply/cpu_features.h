#pragma once

namespace bignum {

// True when the processor and the operating system both support AVX2.
bool CpuHasAvx2() noexcept;

// True when the processor and the operating system both support the fused multiply-adds of
// AVX (FMA3).
bool CpuHasFma() noexcept;

// True when the processor and the operating system both support AVX-512 Foundation.
bool CpuHasAvx512f() noexcept;

// True when, besides AVX-512 Foundation, the processor has the doubleword and quadword
// instructions (DQ) and the 52-bit integer multiply-adds (IFMA).
bool CpuHasAvx512Ifma() noexcept;

}  // namespace bignum

#pragma once

namespace bignum {

// True when the processor and the operating system both support AVX2.
bool CpuHasAvx2() noexcept;

// True when the processor and the operating system both support AVX-512 Foundation.
bool CpuHasAvx512f() noexcept;

}  // namespace bignum

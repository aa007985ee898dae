#pragma once

namespace bignum {

// True when the processor and the operating system both support AVX2.
bool CpuHasAvx2() noexcept;

}  // namespace bignum

// MultiplyLimbs: picks the method by the length of the shorter operand.

#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/limb_multiply.h"
#include "bignum/multiply/basecase_multiply.h"
#include "bignum/multiply/karatsuba_multiply.h"
#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_multiply.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace bignum {

bool MultiplyLimbs(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out) {
    // The product is symmetric, so swapping makes lb the shorter length that the choices below
    // test.
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    if (StopRequested()) return false;
    const NttKernels& kernels = BestNttKernels();
    // Dividing the area instead of multiplying the lengths cannot overflow. With area 65536 and lb
    // = 200, la up to 327 stays here. A zero lb passes the first test and so never reaches the
    // division.
    if (lb < kernels.basecaseBelow ||
        (lb < kBasecaseVectorLength && la <= kernels.basecaseArea / lb)) {
        BasecaseMultiply(a, la, b, lb, out);
        return true;
    }
    ScratchArena& arena = ThreadScratchArena();
    ScratchArena::Scope scope(arena);
    if (lb < kernels.transformFrom) return KaratsubaMultiply(a, la, b, lb, out, arena);
    return NttMultiply(a, la, b, lb, out, arena);
}

void ReleaseMultiplyScratch() noexcept {
    // Reaches only the calling thread's arena, and leaves it untouched while a Scope is open
    // there.
    ThreadScratchArena().Release();
    ReleaseNttTwiddles();
}

}  // namespace bignum

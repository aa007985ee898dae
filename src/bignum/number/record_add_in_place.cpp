#include <cstddef>

#include "bignum/number/limb_storage.h"
#include "bignum/number/unl_num_record.h"

namespace bignum::detail {

bool AppendIntLimb(UnlNumRecord& record) noexcept {
    if (record.valid != kValidRecord) return false;
    LimbArray& chain = record.intLimbs;
    if (chain.size + record.fracLimbs.size >= kMaxLimbs) return false;
    if (chain.size == chain.capacity) {
        // Doubling keeps a run of appends linear overall.
        std::int64_t wanted = chain.capacity < 4 ? 4 : 2 * std::int64_t{chain.capacity};
        if (wanted > kMaxLimbs) wanted = kMaxLimbs;
        Limb* grown = ReallocateLimbs(chain.data, static_cast<std::size_t>(wanted));
        if (grown == nullptr) return false;
        chain.data = grown;
        chain.capacity = static_cast<std::int32_t>(wanted);
    }
    chain.data[chain.size++] = 0;
    record.intLimbCount += 1;
    return true;
}

bool AddAtLimb(UnlNumRecord& record, std::int32_t position, std::uint64_t amount) noexcept {
    // A loop, not a call per carried limb: a long run of 999999999 limbs would otherwise
    // nest as deep as the run is long.
    std::uint64_t sum = record.intLimbs.data[position] + amount;
    while (sum >= kLimbBase) {
        const std::uint64_t carry = sum / kLimbBase;
        record.intLimbs.data[position] = static_cast<Limb>(sum % kLimbBase);
        if (position == record.intLimbs.size - 1) {
            if (!AppendIntLimb(record)) return false;
        }
        ++position;
        sum = record.intLimbs.data[position] + carry;
    }
    record.intLimbs.data[position] = static_cast<Limb>(sum);
    return true;
}

}  // namespace bignum::detail

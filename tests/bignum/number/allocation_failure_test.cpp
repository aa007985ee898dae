// Every allocation an operation makes is refused in turn; the operation must then give
// exactly the failure result it promises and leave nothing allocated behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bignum/number/testing_allocation.h"
#include "bignum/unl_num_support.h"

namespace {

using bignum::UnlNum;
using bignum::test::Number;

// Arms the refusal for one run of an operation. The operation's check calls Finish()
// right after the operation, before it looks at the result (writing text allocates too).
class Injection {
  public:
    Injection(bool onlyOne, std::int64_t allowed) : onlyOne_(onlyOne) {
        if (onlyOne) {
            bignum::testing::FailOneAllocationAfter(allowed);
        } else {
            bignum::testing::FailAllocationsAfter(allowed);
        }
    }
    ~Injection() { bignum::testing::StopFailingAllocations(); }

    // True when the operation had an allocation refused.
    bool Finish() {
        refused_ = bignum::testing::RefusedAllocations() > 0;
        bignum::testing::StopFailingAllocations();
        return refused_;
    }
    bool refused() const { return refused_; }
    // Whether allocations after the refused one succeed (a fallback then gets its storage).
    bool onlyOne() const { return onlyOne_; }

  private:
    bool onlyOne_;
    bool refused_ = false;
};

// Refuses the n-th allocation of the operation (only that one, then that one and all
// later ones) for n = 0, 1, 2, ... until the operation runs without a refusal. check runs
// the operation and says whether its result is the promised one.
void ForEveryAllocation(const std::function<bool(Injection&)>& check) {
    for (const bool onlyOne : {true, false}) {
        for (std::int64_t n = 0;; ++n) {
            SCOPED_TRACE(testing::Message()
                         << (onlyOne ? "only allocation " : "allocations from ") << n);
            ASSERT_LT(n, 100) << "the operation never got through";
            const std::int64_t liveBefore = bignum::testing::LiveAllocations();
            bool refused = false;
            {
                Injection injection(onlyOne, n);
                EXPECT_TRUE(check(injection));
                refused = injection.refused();
            }
            EXPECT_EQ(bignum::testing::LiveAllocations(), liveBefore) << "leaked";
            if (!refused) break;
        }
    }
}

TEST(AllocationFailure, DefaultConstructionHoldsNoRecord) {
    ForEveryAllocation([](Injection& injection) {
        const UnlNum zero;
        return injection.Finish() ? !zero.HasRecord() : zero.ToText() == "0";
    });
}

// A refused allocation leaves zero when the fallback zero can be had, else no record.
bool IsFallbackZero(const UnlNum& number, const Injection& injection) {
    return injection.onlyOne() ? number.ToText() == "0" : !number.HasRecord();
}

TEST(AllocationFailure, CopyFallsBackToZero) {
    const UnlNum source = Number("-123456789012345678901.25");
    ForEveryAllocation([&](Injection& injection) {
        const UnlNum copy(source);
        return injection.Finish() ? IsFallbackZero(copy, injection)
                                  : copy.ToText() == "-123456789012345678901.25";
    });
}

TEST(AllocationFailure, ImportFallsBackToZeroAndSaysSo) {
    const bignum::MachineValue values[] = {bignum::MachineValue::Int(2'000'000'000),
                                           bignum::MachineValue::Int64(-9'000'000'000'000'000'000),
                                           bignum::MachineValue::Double(-2.5)};
    const char* texts[] = {"2000000000", "-9000000000000000000", "-2.5"};
    for (std::size_t k = 0; k < std::size(values); ++k) {
        SCOPED_TRACE(texts[k]);
        UnlNum number = Number("77");
        ForEveryAllocation([&](Injection& injection) {
            const bool taken = number.ImportValue(values[k]);
            const bool right = injection.Finish() ? !taken && IsFallbackZero(number, injection)
                                                  : taken && number.ToText() == texts[k];
            number = Number("77");  // what it held before, so that the leak count compares
            return right;
        });
    }
}

TEST(AllocationFailure, ReadingTextGivesNoRecord) {
    ForEveryAllocation([](Injection& injection) {
        const UnlNum number = Number("-1234567890123456789.0000000001");
        return injection.Finish() ? !number.HasRecord()
                                  : number.ToText() == "-1234567890123456789.0000000001";
    });
}

struct ProductCase {
    const char* name;
    const char* a;
    const char* b;
    const char* product;
};

TEST(AllocationFailure, ProductHoldsNoRecordAndWritesNothing) {
    const ProductCase cases[] = {
        {"one-limb factor", "123456789123456789123456789", "7", "864197523864197523864197523"},
        {"general", "123456789123456789", "987654321987654321",
         "121932631356500531347203169112635269"},
        {"fractions", "1.5", "-1.5", "-2.25"},
        {"below one", "0.5", "0.5", "0.25"},
        {"one shortcut", "-1", "4.75", "-4.75"},
        {"zero shortcut", "0", "4.75", "0"},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UnlNum a = Number(c.a);
        const UnlNum b = Number(c.b);
        ForEveryAllocation([&](Injection& injection) {
            const UnlNum product = UnlNum::Multiply(a, b);
            if (injection.Finish()) return !product.HasRecord() && product.ToText().empty();
            return product.ToText() == c.product;
        });
        EXPECT_EQ(a.ToText(), c.a);
        EXPECT_EQ(b.ToText(), c.b);
    }
}

TEST(AllocationFailure, TextComesOutEmpty) {
    const UnlNum number = Number("-31415926535.8979");
    ForEveryAllocation([&](Injection& injection) {
        const std::string text = number.ToText();
        return injection.Finish() ? text.empty() : text == "-31415926535.8979";
    });
}

TEST(AllocationFailure, LimbsFromTheEngineGiveNoRecord) {
    ForEveryAllocation([](Injection& injection) {
        const UnlNum number = UnlNum::FromIntegerLimbs({1, 2, 3, 0});
        return injection.Finish() ? !number.HasRecord() : number.ToText() == "3000000002000000001";
    });
}

TEST(AllocationFailure, AppendAddsNothingWhenRefused) {
    const UnlNum number = Number("5");
    bignum::detail::UnlNumRecord& record = *bignum::test::RecordOf(number);
    ASSERT_EQ(record.intLimbs.capacity, 1);
    bignum::testing::FailAllocationsAfter(0);
    EXPECT_FALSE(bignum::detail::AppendIntLimb(record));
    bignum::testing::StopFailingAllocations();
    EXPECT_EQ(record.intLimbs.size, 1);
    EXPECT_EQ(record.intLimbCount, 1);
    EXPECT_EQ(number.ToText(), "5");
}

}  // namespace

/*
 * Checks the text RatioText makes of a packed size as a percentage of the plain one: two decimals,
 * halves rounded up, the number padded on the left to five characters. A table holds the rounding
 * edges and the largest sizes; a separate test holds the sizes that are refused.
 */
#include "codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct RatioRow {
    const char* name;
    std::int64_t packed;
    std::int64_t plain;
    const char* text;
};

void PrintTo(const RatioRow& row, std::ostream* out) { *out << row.name; }

class RatioTextRows : public ::testing::TestWithParam<RatioRow> {};

TEST_P(RatioTextRows, RoundsHalfUpAndPadsToFive) {
    const RatioRow& row = GetParam();
    EXPECT_EQ(RatioText(row.packed, row.plain), row.text);
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// An exact half goes up, 201 / 20000 = 1.005 % to 1.01, and a little less goes down, 12.344995 %
// to 12.34. From 2^50 on, a size times 10000 no longer fits in a signed 64-bit number. kMax / 2
// drops its half, so kMax - 1 is exactly twice it.
INSTANTIATE_TEST_SUITE_P(Values, RatioTextRows, ::testing::Values(
    RatioRow{"Half", 2, 4, "50.00 %"},
    RatioRow{"OneDigitPadded", 2, 40, " 5.00 %"},
    RatioRow{"TwiceTheSize", 8, 4, "200.00 %"},
    RatioRow{"HalfHundredthUp_3_125", 2, 64, " 3.13 %"},
    RatioRow{"JustBelowTen", 3998, 40000, "10.00 %"},
    RatioRow{"HalfHundredthUp_1_005", 201, 20000, " 1.01 %"},
    RatioRow{"HalfHundredthUpToTen_9_995", 1999, 20000, "10.00 %"},
    RatioRow{"HalfHundredthUp_12_345", 2469, 20000, "12.35 %"},
    RatioRow{"BelowHalfHundredthDown", 2468999, 20000000, "12.34 %"},
    RatioRow{"SmallestPacking", 2, 255, " 0.78 %"},
    RatioRow{"WholeZero", 1, 300, " 0.33 %"},
    RatioRow{"HalfOfAHundredth", 1, 20000, " 0.01 %"},
    RatioRow{"BelowHalfOfAHundredth", 1, 20001, " 0.00 %"},
    RatioRow{"NothingPacked", 0, 7, " 0.00 %"},
    RatioRow{"Equal", 5, 5, "100.00 %"},
    RatioRow{"ProductsBeyond64Bits", std::int64_t{1} << 50, std::int64_t{1} << 51, "50.00 %"},
    RatioRow{"FiveGibOfFour", std::int64_t{5} << 30, std::int64_t{4} << 30, "125.00 %"},
    RatioRow{"LargestEqual", kMax, kMax, "100.00 %"},
    RatioRow{"LargestOverOne", kMax, 1, "922337203685477580700.00 %"},
    RatioRow{"OneOverLargest", 1, kMax, " 0.00 %"},
    RatioRow{"NearlyTwiceLargest", kMax - 1, kMax / 2, "200.00 %"}),
    [](const ::testing::TestParamInfo<RatioRow>& info) { return std::string(info.param.name); });

// A packed size of 0 is accepted, as NothingPacked shows; a plain size of 0 would be the divisor.
TEST(RatioText, RefusesSizesPackingCannotGive) {
    EXPECT_THROW(RatioText(-1, 4), std::invalid_argument);
    EXPECT_THROW(RatioText(2, 0), std::invalid_argument);
    EXPECT_THROW(RatioText(2, -4), std::invalid_argument);
}

}  // namespace

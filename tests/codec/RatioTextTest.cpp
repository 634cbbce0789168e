#include "RatioText.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct RatioRow {
    const char* name;
    std::int64_t packed;
    std::int64_t plain;
    // The number is padded with spaces to five characters before " %"; longer ones such as 200.00
    // keep their full width.
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RatioRow.
void PrintTo(const RatioRow& row, std::ostream* out)
{
    *out << row.name;
}

class RatioTextRows : public ::testing::TestWithParam<RatioRow> {};

TEST_P(RatioTextRows, RoundsHalfUpAndPadsToFive)
{
    const RatioRow& row = GetParam();
    EXPECT_EQ(RatioText(row.packed, row.plain), row.text);
}

// Odd, so kMax - 1 is exactly twice kMax / 2 and gives 200.00.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// 201 of 20000 is exactly 1.005 %, but the nearest double lies below that and would print as 1.00.
const RatioRow kValues[] = {
    {"Half", 2, 4, "50.00 %"},
    {"OneDigitPadded", 2, 40, " 5.00 %"},
    {"TwiceTheSize", 8, 4, "200.00 %"},
    {"HalfHundredthUp_3_125", 2, 64, " 3.13 %"},
    {"JustBelowTen", 3998, 40000, "10.00 %"},
    {"HalfHundredthUp_1_005", 201, 20000, " 1.01 %"},
    {"HalfHundredthUpToTen_9_995", 1999, 20000, "10.00 %"},
    {"HalfHundredthUp_12_345", 2469, 20000, "12.35 %"},
    {"BelowHalfHundredthDown", 2468999, 20000000, "12.34 %"},
    {"SmallestPacking", 2, 255, " 0.78 %"},
    {"WholeZero", 1, 300, " 0.33 %"},
    {"HalfOfAHundredth", 1, 20000, " 0.01 %"},
    {"BelowHalfOfAHundredth", 1, 20001, " 0.00 %"},
    {"NothingPacked", 0, 7, " 0.00 %"},
    {"Equal", 5, 5, "100.00 %"},
    {"ProductsBeyond64Bits", std::int64_t{1} << 50, std::int64_t{1} << 51, "50.00 %"},
    {"FiveGibOfFour", std::int64_t{5} << 30, std::int64_t{4} << 30, "125.00 %"},
    {"LargestEqual", kMax, kMax, "100.00 %"},
    {"LargestOverOne", kMax, 1, "922337203685477580700.00 %"},
    {"OneOverLargest", 1, kMax, " 0.00 %"},
    {"NearlyTwiceLargest", kMax - 1, kMax / 2, "200.00 %"},
};

INSTANTIATE_TEST_SUITE_P(Values, RatioTextRows, ::testing::ValuesIn(kValues), RowName<RatioRow>);

// A packed size of 0 is valid, as NothingPacked shows; a plain size of 0 is not, being the
// divisor.
TEST(RatioText, RefusesSizesPackingCannotGive)
{
    EXPECT_THROW(RatioText(-1, 4), std::invalid_argument);
    EXPECT_THROW(RatioText(2, 0), std::invalid_argument);
    EXPECT_THROW(RatioText(2, -4), std::invalid_argument);
}

} // namespace

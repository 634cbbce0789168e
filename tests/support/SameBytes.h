#pragma once
// A byte comparison for GoogleTest that names where two contents part.

#include "Bytes.h"

#include <gtest/gtest.h>

// Equal contents, or a message with both sizes and the first offset that differs.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);

// The name of a table row, for INSTANTIATE_TEST_SUITE_P: rows carry a `name`.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

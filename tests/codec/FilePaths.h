#pragma once
// The two paths of the file operations, for tables that run on both: every step in turn on the
// calling thread, and reading and writing on threads of their own whatever the file size.

#include "Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

inline constexpr FileOverlap kFilePaths[] = {FileOverlap::Never, FileOverlap::Always};

inline StreamOptions On(FileOverlap overlap)
{
    StreamOptions options;
    options.overlap = overlap;
    return options;
}

inline std::string PathName(FileOverlap overlap)
{
    return overlap == FileOverlap::Never ? "InTurn" : "Overlapped";
}

// The name of a table row crossed with the paths.
template <typename Row>
std::string RowOnPathName(const ::testing::TestParamInfo<std::tuple<Row, FileOverlap>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + PathName(std::get<1>(info.param));
}

#pragma once
// A GoogleTest fixture with a fresh scratch folder per test.

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

class ScratchDirTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    const std::string& Dir() const { return dir_.Path(); }
    bool MakeUnwritable(const std::string& path, std::string* why) { return dir_.MakeUnwritable(path, why); }

private:
    ScratchDir dir_;
};

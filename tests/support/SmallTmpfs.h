#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

// Mounts a tmpfs of the given size at path; false when this process may not mount.
bool MountTmpfs(const std::string &path, const std::string &options);
void Unmount(const std::string &path);

// A test on a 64 KiB tmpfs mounted over a temporary folder: a disk that fills up. Mounting
// needs root; elsewhere the test is skipped.
class SmallTmpfs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MountTmpfs(dir_.path(), "size=64k"))
            GTEST_SKIP() << "needs root to mount a small tmpfs; skipped";
        mounted_ = true;
    }
    void TearDown() override
    {
        if (mounted_)
            Unmount(dir_.path());
    }

    TempDir dir_;
    bool mounted_ = false;
};

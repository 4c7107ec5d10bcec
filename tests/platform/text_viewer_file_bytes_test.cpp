// The viewer's copy of a file's bytes: a second read replaces the first
// without keeping its room, and a failed allocation leaves an empty copy.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "frontend/viewer/file_bytes.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const FileBytes& bytes)
{
    return std::string(bytes.data(), std::size_t(bytes.size()));
}

// The process's mapped address space in KiB, as the kernel counts it.
int64_t mapped_kib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    for (int64_t kib = 0; status >> key;)
        if (key == "VmSize:" && status >> kib)
            return kib;
    return -1;
}

}  // namespace

TEST(ViewerFileBytes, ASecondReadReplacesTheFirst)
{
    std::string pattern = temp_pattern("file_bytes_test_");
    const fs::path dir = fs::path(::mkdtemp(pattern.data()));
    const std::string large(5 << 20, 'x');  // past the size that asks for huge pages
    struct File {
        const char* name;
        std::string bytes;
    };
    const File files[] = {{"large.txt", large}, {"short.txt", "short"}, {"empty.txt", ""}, {"again.txt", "abc\n"}};
    FileBytes bytes;
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        std::ofstream(dir / f.name, std::ios::binary) << f.bytes;
        std::string reason;
        ASSERT_TRUE(read_file_bytes((dir / f.name).string(), bytes, reason)) << reason;
        EXPECT_EQ(bytes.size(), int64_t(f.bytes.size()));
        EXPECT_TRUE(bytes_of(bytes) == f.bytes);
    }
    fs::remove_all(dir);
}

// A file that tells no size may still have bytes, as the kernel's files
// under /proc do: it is read to its end.
TEST(ViewerFileBytes, AFileThatTellsNoSizeIsReadToItsEnd)
{
    const std::string path = "/proc/self/cmdline";
    std::error_code error;
    if (!fs::exists(path, error) || fs::file_size(path, error) != 0)
        GTEST_SKIP() << path << " is not here as a file of no size";
    std::ifstream in(path, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    FileBytes bytes;
    std::string reason;
    ASSERT_TRUE(read_file_bytes(path, bytes, reason)) << reason;
    EXPECT_EQ(bytes_of(bytes), expected);
}

// Each allocation gives up the one before: sixteen rooms of 128 MiB, never
// touched, would leave 2 GiB mapped if the earlier ones were kept.
TEST(ViewerFileBytes, AllocatingAgainUnmapsTheEarlierRoom)
{
    constexpr int64_t room = int64_t(128) << 20;
    FileBytes bytes;
    ASSERT_TRUE(bytes.allocate(room));
    const int64_t before = mapped_kib();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(bytes.allocate(room)) << i;
    EXPECT_LT(mapped_kib() - before, int64_t(512) << 10) << "KiB mapped since the first room";
}

// A room that cannot be had leaves the copy empty and usable; a new room
// holds no size of the old one until its bytes are in.
TEST(ViewerFileBytes, FailedAllocationLeavesAnEmptyValidCopy)
{
    FileBytes bytes;
    ASSERT_TRUE(bytes.allocate(100));
    std::fill(bytes.writable(), bytes.writable() + 100, 'a');
    bytes.set_size(100);

    ASSERT_TRUE(bytes.allocate(10));
    EXPECT_EQ(bytes.size(), 0) << "the size never runs past the room";

    EXPECT_FALSE(bytes.allocate(std::numeric_limits<int64_t>::max() / 2));
    EXPECT_EQ(bytes.size(), 0);
    ASSERT_NE(bytes.data(), nullptr);
    EXPECT_STREQ(bytes.data(), "");

    ASSERT_TRUE(bytes.allocate(3));
    std::fill(bytes.writable(), bytes.writable() + 3, 'b');
    bytes.set_size(3);
    EXPECT_EQ(bytes_of(bytes), "bbb");
}

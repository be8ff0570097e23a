// Bounded reading: the inclusive limit, refusals of folders, FIFOs and devices without waiting,
// missing files, the UTF-8 check, growth past the limit, and the content held once.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "cad_core/bounded_read.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::TempDirTest;

class BoundedRead : public TempDirTest {};

TEST_F(BoundedRead, LimitIsInclusive) {
    auto p = dir.write("ten.txt", "0123456789");
    auto ok = read_file_bounded(p, 10);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, "0123456789");
    auto big = read_file_bounded(p, 9);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(big.error().to_string(), p.string() + " is 10 bytes, larger than the 9-byte limit for input files");
}

// A FIFO with no writer blocks a plain open() for reading; each of these must be refused
// straight away. Should the read block after all, a writer is opened so the test ends.
TEST_F(BoundedRead, NonRegularFilesAreRefusedAtOnce) {
    const auto fifo = dir / "ui-settings.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& p : {dir.path(), fifo, std::filesystem::path("/dev/null")}) {
        for (bool text : {false, true}) {
            auto pending = std::async(
                std::launch::async, [&] { return text ? read_text_file_bounded(p, 100) : read_file_bounded(p, 100); });
            if (pending.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                ADD_FAILURE() << p << " blocked the reader";
                (void)pending.get();
                if (release >= 0) ::close(release);
                continue;
            }
            auto r = pending.get();
            ASSERT_FALSE(r) << p;
            EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
            EXPECT_EQ(r.error().to_string(), p.string() + " is not a regular file");
        }
    }
}

TEST_F(BoundedRead, MissingFileIsAnIoError) {
    auto missing = read_text_file_bounded(dir / "nope.cadpart", 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(missing.error().to_string(), "io: No such file or directory");
}

// The buffer is sized from the file once; probing for growth must not double it.
TEST_F(BoundedRead, HoldsTheContentOnce) {
    const std::string bytes(1 << 20, 'x');
    auto p = dir.write("big.cadpart", bytes);
    for (bool text : {false, true}) {
        auto r = text ? read_text_file_bounded(p, kDocumentReadLimit) : read_file_bounded(p, kDocumentReadLimit);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, bytes);
        EXPECT_LE(r->capacity(), bytes.size() + 1);
    }
}

TEST_F(BoundedRead, TextEncodingChecks) {
    struct Row {
        std::string bytes;
        std::optional<std::string> text;  // none: invalid, with offset
        std::size_t offset;
    };
    const Row rows[] = {
        {"\xEF\xBB\xBF", "", 0},
        {"\xEF\xBB\xBFhello", "hello", 0},
        {"\xEF\xBB\xBF\xFF", std::nullopt, 0},
        {"ABC\xFF", std::nullopt, 3},
        {"caf\xC3\xA9 \xE2\x8C\x80", "caf\xC3\xA9 \xE2\x8C\x80", 0},
        {"ab\xC3", std::nullopt, 2},        // truncated sequence
        {"\xED\xA0\x80", std::nullopt, 0},  // surrogate
        {"x\xC0\xAF", std::nullopt, 1},     // overlong
    };
    int i = 0;
    for (const auto& r : rows) {
        auto p = dir.write("t" + std::to_string(i++), r.bytes);
        auto got = read_text_file_bounded(p, 1000);
        if (r.text) {
            ASSERT_TRUE(got) << got.error().to_string();
            EXPECT_EQ(*got, *r.text);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().to_string(), p.string() + " is not UTF-8 text (invalid byte at offset " +
                                                   std::to_string(r.offset) +
                                                   "); it may be a binary file or use a different text encoding");
        }
    }
}

TEST(StripBom, OnlyAWholeMark) {
    EXPECT_EQ(strip_utf8_bom("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(strip_utf8_bom("\xEF\xBB\xBF"), "");
    EXPECT_EQ(strip_utf8_bom("\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(strip_utf8_bom("plain"), "plain");
}

// Files under /proc report size 0 and then deliver content: the same as a file that grew after
// its size was checked. The read stops at limit + 1 bytes and reports that as the size.
TEST(BoundedReadGrowth, GrowthPastTheLimitIsSeen) {
    const std::filesystem::path p = "/proc/self/status";
    auto r = read_file_bounded(p, 16);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "/proc/self/status is 17 bytes, larger than the 16-byte limit for input files");
    auto whole = read_file_bounded(p, 1 << 20);
    ASSERT_TRUE(whole);
    EXPECT_GT(whole->size(), 17u);
}

}  // namespace
}  // namespace cad

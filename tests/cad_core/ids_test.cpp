/*
 * Pins down how identifiers are drawn, ordered, written and read back. Random bytes come from a
 * per-thread pool, so the tests draw on one thread, on two, and across a fork. Order and text are
 * tied together, since maps keyed by id must keep their order through a round trip. The last test
 * swaps in a seeded source, which holds just for the lifetime of its scope object.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "cad_core/ids.h"
#include "json/text.h"

namespace cad {
namespace {

// The text must be a well-formed UUID, since the parse result is dereferenced without a test.
UuidBytes bytes_from(std::string_view text) { return *json::parse_uuid_text(text); }

TEST(Ids, NewIdsAreVersion4AndDistinct) {
    std::set<FeatureId> seen;
    for (int i = 0; i < 1000; ++i) {
        auto id = FeatureId::new_id();
        // The high four bits of byte 6 hold the version, 4, and the top two bits of byte 8 the
        // variant, binary 10.
        EXPECT_EQ(id.bytes()[6] >> 4, 4);
        EXPECT_EQ(id.bytes()[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

// Random bytes are drawn in batches per thread: ids made on two threads at once never repeat.
TEST(Ids, IdsFromTwoThreadsAreDistinct) {
    std::vector<FeatureId> first, second;
    auto make = [](std::vector<FeatureId>& out) {
        for (int i = 0; i < 600; ++i) out.push_back(FeatureId::new_id());
    };
    std::thread a(make, std::ref(first)), b(make, std::ref(second));
    a.join();
    b.join();
    std::set<FeatureId> seen(first.begin(), first.end());
    seen.insert(second.begin(), second.end());
    EXPECT_EQ(seen.size(), first.size() + second.size());
}

// A forked child does not hand out the identifiers its parent's pool holds next.
TEST(Ids, ForkedChildDrawsItsOwnIds) {
    (void)FeatureId::new_id();  // the pool holds bytes now
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child sends its raw 16 bytes through the pipe and leaves by `_exit`, which skips the
        // exit handlers and stream flushes inherited from the test process.
        const UuidBytes id = random_uuid_v4();
        const bool written = ::write(pipe_ends[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    UuidBytes from_child{};
    // With the parent's write end closed, a child that dies early gives end of file here instead
    // of a read that blocks for ever.
    EXPECT_EQ(::read(pipe_ends[0], from_child.data(), from_child.size()), static_cast<ssize_t>(from_child.size()));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // This is the parent's first draw since the fork, so a pool copied into the child unchanged
    // would give both the same id.
    EXPECT_NE(from_child, random_uuid_v4());
}

TEST(Ids, DisplayParseRoundTripKeepsMapPosition) {
    std::map<SketchEntityId, int> map;
    for (int i = 0; i < 50; ++i) map[SketchEntityId::new_id()] = i;
    std::vector<std::string> texts;
    for (auto& [id, v] : map) texts.push_back(id.to_string());
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(texts, sorted) << "byte order equals text order";

    std::map<SketchEntityId, int> reread;
    for (auto& [id, v] : map) {
        auto back = json::parse_uuid_text(id.to_string());
        ASSERT_TRUE(back);
        EXPECT_EQ(SketchEntityId(*back), id);
        reread[SketchEntityId(*back)] = v;
    }
    EXPECT_EQ(reread, map);
}

TEST(Ids, DisplayAndDebugForms) {
    FeatureId a(bytes_from("3f2a9c1e-0000-4000-8000-000000000001"));
    FeatureId b(bytes_from("3f2a9c1e-ffff-4fff-bfff-ffffffffffff"));
    EXPECT_EQ(a.to_string(), "3f2a9c1e-0000-4000-8000-000000000001");
    EXPECT_EQ(a.debug(), "FeatureId(3f2a9c1e)");
    // The debug form shows just the first four bytes, so two ids that differ later share it.
    EXPECT_EQ(a.debug(), b.debug());
    EXPECT_NE(a.to_string(), b.to_string());
    EXPECT_LT(a, b);
    EXPECT_EQ(ComponentId(a.bytes()).debug(), "ComponentId(3f2a9c1e)");
    EXPECT_EQ(FeatureId(bytes_from("3F2A9C1E-0000-4000-8000-000000000001")), a) << "upper case parses";
}

TEST(Ids, OrderIsBigEndianBytes) {
    FeatureId lo(bytes_from("00000000-0000-0000-0000-0000000000ff"));
    FeatureId hi(bytes_from("00000000-0000-0000-0000-000000000100"));
    // A leading byte of 80 must count as 128; compared as signed it would sort below zero.
    FeatureId top(bytes_from("80000000-0000-0000-0000-000000000000"));
    EXPECT_LT(lo, hi);
    EXPECT_LT(hi, top);
}

TEST(Ids, ParseRejectsMalformedText) {
    // In turn: empty, too short, a letter that is no hex digit, a 0 where the first hyphen
    // belongs, and one digit too many.
    for (std::string_view bad : {"", "3f2a9c1e", "3f2a9c1e-0000-4000-8000-00000000000g",
                                 "3f2a9c1e00000-4000-8000-000000000001", "3f2a9c1e-0000-4000-8000-0000000000011"}) {
        EXPECT_FALSE(json::parse_uuid_text(bad)) << bad;
    }
}

}  // namespace
}  // namespace cad

#include "support/seeded_ids.h"

namespace cad {
namespace {

TEST(Ids, SeededSourceIsDeterministicAndScoped) {
    FeatureId first, second;
    {
        test::SeededIds ids(7);
        first = FeatureId::new_id();
        second = FeatureId::new_id();
    }
    EXPECT_EQ(first.bytes(), test::SeededIds::nth(7, 0));
    EXPECT_EQ(second.bytes(), test::SeededIds::nth(7, 1));
    EXPECT_LT(first, second);
    EXPECT_NE(FeatureId::new_id().bytes(), test::SeededIds::nth(7, 2)) << "random again after the scope";
}

}  // namespace
}  // namespace cad

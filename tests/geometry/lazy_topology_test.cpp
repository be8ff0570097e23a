#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/lazy_topology.h"

namespace cad {
namespace {

// Counts its calls and takes a while, so that readers on several threads meet inside it.
class CountingSource final : public TopologySource {
public:
    explicit CountingSource(std::shared_ptr<const TopologyDescription> answer) : answer_(std::move(answer)) {}
    std::shared_ptr<const TopologyDescription> describe() override {
        calls.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return answer_;
    }
    std::atomic<int> calls{0};

private:
    std::shared_ptr<const TopologyDescription> answer_;
};

std::shared_ptr<const TopologyDescription> two_vertices() {
    auto d = std::make_shared<TopologyDescription>();
    d->vertices = {{0, 0, 0}, {1, 2, 3}};
    return d;
}

// Copies share one state: whichever copy is read first, on whichever thread, the source runs
// once, every copy then answers that one description, and nothing runs before the first read.
TEST(LazyTopologyTest, CopiesShareOneDescriptionMadeOnFirstRead) {
    const auto answer = two_vertices();
    const auto source = std::make_shared<CountingSource>(answer);
    const LazyTopology lazy = LazyTopology::deferred(source);
    std::vector<LazyTopology> copies(6, lazy);
    EXPECT_FALSE(lazy.ready());
    EXPECT_EQ(source->calls.load(), 0);

    std::vector<std::future<const TopologyDescription*>> readers;
    for (const LazyTopology& copy : copies)
        readers.push_back(std::async(std::launch::async, [&copy] { return copy.get(); }));
    for (auto& reader : readers) EXPECT_EQ(reader.get(), answer.get());
    EXPECT_EQ(source->calls.load(), 1);
    EXPECT_TRUE(lazy.ready());
    EXPECT_EQ(lazy, copies.back());
    EXPECT_EQ(lazy->vertices.size(), 2u);
    EXPECT_EQ(static_cast<std::shared_ptr<const TopologyDescription>>(lazy), answer);
}

// A source that cannot describe reads as no description, and only once; an empty or reset one
// is ready and empty, and one given its description up front never waits.
TEST(LazyTopologyTest, NoneReadsAsNone) {
    const auto failing = std::make_shared<CountingSource>(nullptr);
    const LazyTopology lazy = LazyTopology::deferred(failing);
    EXPECT_FALSE(lazy);
    EXPECT_TRUE(lazy == nullptr);
    EXPECT_EQ(lazy.get(), nullptr);
    EXPECT_EQ(failing->calls.load(), 1);

    LazyTopology given = two_vertices();
    EXPECT_TRUE(given.ready());
    EXPECT_TRUE(given);
    given.reset();
    EXPECT_TRUE(given.ready());
    EXPECT_FALSE(given);
    EXPECT_FALSE(LazyTopology::deferred(nullptr));
}

}  // namespace
}  // namespace cad

#pragma once
// One record per session number, in a map shared across threads: it is only searched or changed
// under the lock. Session numbers are unique within the process, so no tab finds another tab's
// record, and a record found stays where it is as the map grows (its nodes keep their place).

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace cad::ui {

template <class Record>
struct SessionRecords {
    std::mutex mutex;
    std::map<std::uint64_t, Record> by_session;

    // Takes the session's record out of the map under the lock; the caller drops it outside, so
    // that what it holds (a job to stop, a scene) ends without the lock held.
    std::optional<Record> take(std::uint64_t session) {
        std::lock_guard lock(mutex);
        const auto found = by_session.find(session);
        if (found == by_session.end()) return std::nullopt;
        std::optional<Record> taken(std::move(found->second));
        by_session.erase(found);
        return taken;
    }
};

}  // namespace cad::ui

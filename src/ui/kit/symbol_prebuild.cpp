#include "ui/kit/symbol_prebuild.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "ui/kit/symbol_assets.h"

namespace cad::ui {

namespace {

using Decoded = std::variant<ColorImage, std::string>;

struct Slot {
    AtlasImageSource source;
    std::optional<Decoded> decoded;  // set by the thread, under the prebuild's mutex
};

struct Prebuild {
    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<std::shared_ptr<Slot>> slots;  // the untaken ones of the running or last decode
    std::thread thread;
};

Prebuild& prebuild() {
    static Prebuild p;
    return p;
}

}  // namespace

std::vector<AtlasImageSource> start_up_atlas_images(bool dark) {
    const int theme = static_cast<int>(dark ? AtlasTheme::Dark : AtlasTheme::Light);
    const std::pair<int, int> wanted[] = {{theme, 24}, {theme, 16}, {static_cast<int>(AtlasTheme::Mono), 16}};
    std::vector<AtlasImageSource> out;
    for (const auto& [t, size] : wanted) {
        const auto bytes = atlas_image_bytes(t, size);
        if (bytes.empty()) continue;
        out.push_back({atlas_uri(t, size), {bytes.begin(), bytes.end()}});
    }
    return out;
}

AtlasPrebuildScope start_atlas_prebuild(std::vector<AtlasImageSource> images) {
    Prebuild& p = prebuild();
    std::lock_guard lock(p.mutex);
    if (p.thread.joinable() || !p.slots.empty()) return AtlasPrebuildScope(false);
    std::vector<std::shared_ptr<Slot>> slots;
    for (auto& image : images) slots.push_back(std::make_shared<Slot>(Slot{std::move(image), std::nullopt}));
    try {
        // The thread holds its own references: a slot taken before it is decoded stays alive.
        p.thread = std::thread([&p, slots] {
            for (const auto& slot : slots) {
                Decoded decoded = decode_atlas_png(slot->source.bytes);
                std::lock_guard lock(p.mutex);
                slot->decoded = std::move(decoded);
                p.decoded.notify_all();
            }
        });
    } catch (const std::system_error&) {
        return AtlasPrebuildScope(false);  // the loader decodes them as the frames ask
    }
    p.slots = std::move(slots);
    return AtlasPrebuildScope(true);
}

std::optional<Decoded> take_prebuilt_atlas_image(std::string_view uri, std::span<const std::uint8_t> bytes) {
    Prebuild& p = prebuild();
    std::unique_lock lock(p.mutex);
    const auto it =
        std::find_if(p.slots.begin(), p.slots.end(), [&](const auto& slot) { return slot->source.uri == uri; });
    if (it == p.slots.end()) return std::nullopt;
    const std::shared_ptr<Slot> slot = *it;
    p.slots.erase(it);
    // Bytes the store was given for the URI in place of the built-in ones are decoded by the loader.
    if (!std::ranges::equal(slot->source.bytes, bytes)) return std::nullopt;
    p.decoded.wait(lock, [&] { return slot->decoded.has_value(); });
    return std::move(slot->decoded);
}

AtlasPrebuildScope::~AtlasPrebuildScope() {
    if (!started_) return;
    Prebuild& p = prebuild();
    if (p.thread.joinable()) p.thread.join();
    std::lock_guard lock(p.mutex);
    p.slots.clear();
}

}  // namespace cad::ui

#include "viewport/view_math.h"

#include <algorithm>

namespace cad {

namespace {

void widen(Box2& box, const Vec2& p) {
    box.min_x = std::min(box.min_x, p[0]);
    box.min_y = std::min(box.min_y, p[1]);
    box.max_x = std::max(box.max_x, p[0]);
    box.max_y = std::max(box.max_y, p[1]);
}

// Replaces every byte that does not start or continue a valid UTF-8 sequence with U+FFFD.
std::string valid_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = n != 0 && i + n <= bytes.size();
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(bytes[i + k]) >> 6) == 0x2;
        if (ok) {
            out.append(bytes, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

PlaneFrame standard_plane_at(int kind, double offset) {
    PlaneFrame f;
    if (kind == 1) {
        f.x_axis = {0, 1, 0};
        f.y_axis = {0, 0, 1};
    } else if (kind == 2) {
        f.x_axis = {1, 0, 0};
        f.y_axis = {0, 0, 1};
    }
    f.origin = offset * f.normal();
    return f;
}

void extend_bounds_2d(Box2& box, const std::optional<std::vector<Vec2>>& points,
                      std::span<const std::vector<Vec2>> polylines, const std::optional<std::vector<Vec2>>& more) {
    if (points) {
        for (const Vec2& p : *points) widen(box, p);
    }
    for (const auto& line : polylines) {
        for (const Vec2& p : line) widen(box, p);
    }
    if (more) {
        for (const Vec2& p : *more) widen(box, p);
    }
}

std::string model_display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return valid_utf8(name.empty() ? path.string() : name.string());
}

}  // namespace cad

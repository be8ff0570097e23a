/*
 * Builds the frame of a standard plane shifted along its own normal, and makes a path's last part
 * displayable as UTF-8 text.
 */
#include "viewport/view_math.h"

#include <algorithm>

namespace cad {

namespace {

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
            // Only one byte is skipped, so reading resumes at the very next one: E2 82 41 gives
            // two replacement characters and then "A".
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
    // Comes after the axes are chosen, since the normal is computed from them: kind 2 with offset
    // 10 has its origin at (0, -10, 0).
    f.origin = offset * f.normal();
    return f;
}

std::string model_display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return valid_utf8(name.empty() ? path.string() : name.string());
}

}  // namespace cad

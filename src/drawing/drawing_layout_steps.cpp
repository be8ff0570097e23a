#include "drawing/drawing_layout_steps.h"

#include <cmath>
#include <compare>
#include <limits>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

namespace {

bool collides(const SheetRect& m, Point2 t, const SheetRect& f) {
    return m.min_x + t.x < f.max_x - 1e-9 && m.max_x + t.x - 1e-9 > f.min_x && m.min_y + t.y < f.max_y - 1e-9 &&
           m.max_y + t.y - 1e-9 > f.min_y;
}

double dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

std::optional<Point2> first_free_offset(std::span<const Point2> candidates, Point2 origin,
                                        std::span<const SheetRect> moving, std::span<const SheetRect> fixed,
                                        FreeOffsetMode mode) {
    if (candidates.empty()) return std::nullopt;
    if (moving.empty() || fixed.empty()) return candidates.front() - origin;
    for (const auto& c : candidates) {
        const Point2 shift = mode == FreeOffsetMode::Offset ? c - origin : c;
        bool free = true;
        for (const auto& m : moving) {
            for (const auto& f : fixed)
                if (collides(m, shift, f)) {
                    free = false;
                    break;
                }
            if (!free) break;
        }
        if (free) return c - origin;
    }
    return std::nullopt;
}

std::expected<std::vector<Point2>, std::string> project_cap_vertices(std::span<const std::uint32_t> indices,
                                                                     const CapPlaneFrame& frame) {
    std::vector<Point2> out;
    out.reserve(indices.size());
    const double normal_length = std::sqrt(dot3(frame.normal, frame.normal));
    for (auto i : indices) {
        if (i >= frame.vertices.size()) return std::unexpected(fmt::format("cap face polygon: no vertex {}", i));
        const Vec3& p = frame.vertices[i];
        const Vec3 d{p[0] - frame.origin[0], p[1] - frame.origin[1], p[2] - frame.origin[2]};
        const bool finite = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]);
        if (!finite || !(std::abs(dot3(frame.normal, d)) / normal_length <= 1e-6))
            return std::unexpected("cap face polygon: vertex is invalid or off plane");
        const Point2 q{dot3(frame.u, d), dot3(frame.v, d)};
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return std::unexpected("cap face polygon: projection overflowed");
        out.push_back(q);
    }
    return out;
}

std::vector<FaceFill> face_fills_in_order(std::span<const std::size_t> order, std::span<const FaceFill> faces) {
    std::vector<FaceFill> out;
    out.reserve(order.size());
    for (auto i : order) out.push_back(faces[i]);
    return out;
}

std::vector<Vec3> points_by_index(std::span<const std::uint32_t> indices, std::span<const Vec3> points) {
    std::vector<Vec3> out;
    out.reserve(indices.size());
    for (auto i : indices) out.push_back(points[i]);
    return out;
}

std::vector<BalloonPerimeterPosition> balloon_perimeter_positions(
    Point2 lo, Point2 hi, Point2 c, const std::map<std::uint64_t, BalloonCandidate>& candidates) {
    const double bw = hi.x - lo.x, bh = hi.y - lo.y;
    const double f = std::max(bw + bh, 1.0) * 1e-9;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<BalloonPerimeterPosition> out;
    for (const auto& [key, candidate] : candidates) {
        const Point2 g = candidate.anchor - c;
        const double g2 = dot(g, g);
        const Point2 r = g2 > 1e-18 ? g * (1 / std::sqrt(g2)) : Point2{0.7071067811865475, 0.7071067811865475};
        const double tx = r.x > 1e-12 ? (hi.x - c.x) / r.x : r.x < -1e-12 ? (lo.x - c.x) / r.x : inf;
        const double ty = r.y > 1e-12 ? (hi.y - c.y) / r.y : r.y < -1e-12 ? (lo.y - c.y) / r.y : inf;
        const Point2 x = c + r * std::min(tx, ty);
        double position;
        if (std::abs(x.y - lo.y) <= f) position = x.x - lo.x;
        else if (std::abs(x.x - hi.x) <= f) position = bw + (x.y - lo.y);
        else if (std::abs(x.y - hi.y) <= f) position = bw + bh + (hi.x - x.x);
        else position = 2 * bw + bh + (hi.y - x.y);
        out.push_back({candidate.identifier, position, key, candidate.anchor});
    }
    return out;
}

std::vector<SheetBox> annotation_text_boxes(std::span<const Layer> layers, double scale,
                                            std::optional<LayerEntityIndex> excluded) {
    std::vector<SheetBox> out;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const auto& name = layers[l].name;
        if (name == "VISIBLE" || name == "HIDDEN" || name == "SECTION_HATCH") continue;
        for (std::size_t e = 0; e < layers[l].entities.size(); ++e) {
            if (excluded && excluded->layer == l && excluded->entity == e) continue;
            const auto* text = std::get_if<drawing_entity::Text>(&layers[l].entities[e]);
            if (!text) continue;
            if (auto box = placed_text_box(*text, scale)) out.push_back(*box);
        }
    }
    return out;
}

NearestEdgePoint nearest_edge_point(std::span<const CutPolyline> polylines, std::uint64_t source, std::size_t first_cut,
                                    Point2 target) {
    NearestEdgePoint best{first_cut, 0, length(polylines[first_cut].points.front() - target)};
    for (std::size_t p = first_cut; p < polylines.size(); ++p) {
        if (polylines[p].source != source) continue;
        for (std::size_t i = 0; i < polylines[p].points.size(); ++i) {
            const double d = length(polylines[p].points[i] - target);
            if (std::strong_order(d, best.distance) < 0) best = {p, i, d};
        }
    }
    return best;
}

namespace {

bool is_white(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Splits UTF-8 text into scalars with their byte spans; an invalid byte stands for itself.
struct Scalar {
    char32_t c;
    std::size_t begin, end;
};

std::vector<Scalar> scalars(std::string_view s) {
    std::vector<Scalar> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = b;
        std::size_t len = 1;
        if (extra > 0 && i + extra < s.size()) {
            c = b & (0x3F >> extra);
            bool ok = true;
            for (std::size_t k = 1; k <= extra; ++k) {
                const auto cb = static_cast<unsigned char>(s[i + k]);
                if ((cb & 0xC0) != 0x80) ok = false;
                c = (c << 6) | (cb & 0x3F);
            }
            if (ok) len = extra + 1;
            else c = b;
        }
        out.push_back({c, i, i + len});
        i += len;
    }
    return out;
}

const char* circled(char letter) {
    switch (letter) {
        case 'E': return "\u24BA";
        case 'F': return "\u24BB";
        case 'L': return "\u24C1";
        case 'M': return "\u24C2";
        case 'P': return "\u24C5";
        case 'S': return "\u24C8";
        case 'T': return "\u24C9";
        case 'U': return "\u24CA";
        default: return nullptr;
    }
}

}  // namespace

std::vector<std::string> characteristic_words(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (const auto& s : scalars(text)) {
        if (is_white(s.c) || s.c == '-' || s.c == '_') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current.append(text.substr(s.begin, s.end - s.begin));
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::vector<std::string> modifier_symbol_words(std::span<const std::string> words) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto sc = scalars(words[i]);
        std::optional<char32_t> single;
        if (sc.size() == 1) single = sc[0].c;
        else if (sc.size() == 3 && sc[0].c == '(' && sc[2].c == ')') single = sc[1].c;
        const char* symbol = nullptr;
        if (i > 0 && single && *single < 0x80) {
            char letter = static_cast<char>(*single);
            if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
            symbol = circled(letter);
        }
        out.push_back(symbol ? std::string(symbol) : words[i]);
    }
    return out;
}

std::vector<std::string> frame_cell_texts(std::span<const std::string> cells,
                                          const std::function<std::string(std::string_view, bool)>& frame_texts) {
    std::vector<std::string> out;
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) out.push_back(frame_texts(cells[i], i == 0));
    return out;
}

std::vector<double> frame_cell_widths(std::span<const std::string> texts) {
    std::vector<double> out;
    out.reserve(texts.size());
    for (const auto& t : texts) out.push_back(std::max(static_cast<double>(text_char_count(t)) * 1.8 + 3, 8.0));
    return out;
}

std::vector<SheetBox> entity_boxes(std::span<const DrawingEntity> entities, double scale) {
    std::vector<SheetBox> out;
    for (const auto& e : entities)
        if (auto b = entity_bounds(e, scale)) out.push_back(*b);
    return out;
}

bool is_description_column(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return false;
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    const std::string_view word = text.substr(first, last - first + 1);
    return ascii_iequals(word, "description");
}

std::vector<SheetBox> label_candidate_boxes(std::span<const SheetBox> candidates,
                                            const std::function<bool(const SheetBox&)>& placement_test) {
    std::vector<SheetBox> out;
    for (const auto& b : candidates)
        if (placement_test(b)) out.push_back(b);
    return out;
}

}  // namespace cad

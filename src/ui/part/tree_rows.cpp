/*
 * Draws the rows of a tree on Dear ImGui, piece by piece. tree_row_begin places a band at the
 * window's cursor, works out who owns the pointer, paints the background and sets the pen row.x;
 * the pieces then draw at the pen and push it right, and tree_row_end moves the cursor on. Begin
 * leaves an ImGui id scope open that end closes, so the two must pair and all pieces belong
 * between them. Hit testing leans on the bands of the preceding pass, kept in a RowHitRegistry,
 * while scroll, focus and drag state is shared through FeatureTreeState.
 */
#include "ui/part/tree_rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/kit/access_descriptions.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"

namespace cad::ui {

namespace {

constexpr float kRowHeight = 20.0f;
// Widens a band on both sides, and also sets how far row_under looks beyond a band: a row at
// 100..120 reacts from 98 to 122 when no neighbour is near.
constexpr float kHitMargin = 2.0f;
constexpr std::size_t kPaletteSurface = 3;
// This and kPaletteMuted repeat kTreeText and kTreeMuted of the header; a change in the palette's
// order has to be made in both places.
constexpr std::size_t kPaletteText = 6;
constexpr std::size_t kPaletteMuted = 7;

ImU32 im(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 im(Pos2 p) { return {p.x, p.y}; }

// One channel of the HSL to RGB conversion: p is the lowest and q the highest channel value, t the
// hue in turns. Callers shift a hue in 0..1 by at most a third, so wrapping once is enough. With p
// = 0.2, q = 0.8 and t = 1/12 the rising edge gives 0.2 + 0.6 * 0.5 = 0.5.
float hue_to_rgb(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

constexpr WidgetId kRegistryKey = 0x7472'6565;  // one fixed key for the whole tree

// An unknown id answers previous.size(), which the caller tests for before indexing.
std::size_t find_previous(const RowHitRegistry& r, WidgetId id) {
    auto it = r.previous_index.find(id);
    return it == r.previous_index.end() ? r.previous.size() : it->second;
}

// The top edge belongs to the row and the bottom edge does not, so of two touching rows 0..20 and
// 20..40 only the second holds 20.
bool holds(const Rect& r, float c) { return r.min.y <= c && r.max.y > c; }

// The previous row whose band holds c, first in order; else the nearest within the margin.
std::size_t row_under(const RowHitRegistry& r, std::size_t hint, float c) {
    const auto& p = r.previous;
    // In the common case the row has not moved: its own old band holds c, the row before it does
    // not, and the answer comes without the linear scans below.
    if (hint < p.size() && holds(p[hint].second, c)) {
        // Rows are drawn top to bottom: any earlier row holding c lies right before this one.
        std::size_t n = hint;
        while (n > 0 && holds(p[n - 1].second, c)) --n;
        if (n == hint || std::none_of(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(hint),
                                      [&](const auto& e) { return e.second.max.y < c; }))
            return n;
    }
    for (std::size_t i = 0; i < p.size(); ++i)
        if (holds(p[i].second, c)) return i;
    // No band holds c from here on, so the closest edge decides; p.size() stands for none. Bands
    // 0..20 and 23..43 with c = 21 give distances 1 and 2, and the first wins. The strict
    // comparison leaves a tie with the earlier row.
    std::size_t best = p.size();
    float best_distance = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Rect& b = p[i].second;
        if (!(b.min.y - kHitMargin <= c && b.max.y + kHitMargin > c)) continue;
        const float d = c < b.min.y ? b.min.y - c : (c >= b.max.y ? c - b.max.y : 0.0f);
        if (best == p.size() || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace

// Call it once per row and pass, in drawing order, since the neighbours are simply the entries
// before and after the row in the last list. The first call with a new pass number turns the
// current list into the previous one. That list is from the last pass that drew a row, which need
// not be the frame just before.
Rect tree_row_hit_target(RowHitRegistry& r, std::uint64_t pass, WidgetId id, const Rect& band) {
    if (r.pass != pass) {
        r.previous = std::move(r.current);
        // A moved-from vector has unspecified contents, so it is emptied explicitly before the new
        // pass fills it.
        r.current.clear();
        r.pass = pass;
        // The first row of an id wins, as a walk in drawing order would find it.
        r.previous_index.clear();
        for (std::size_t i = 0; i < r.previous.size(); ++i) r.previous_index.emplace(r.previous[i].first, i);
    }
    // The plain band is stored, not the widened one; otherwise the margins would enter the next
    // pass's gap arithmetic.
    r.current.emplace_back(id, band);
    Rect hit = band;
    hit.min.y -= kHitMargin;
    hit.max.y += kHitMargin;
    const std::size_t i = find_previous(r, id);
    if (i == r.previous.size()) return hit;
    // Today's centre is looked up among the old bands, so a shift of less than half a row can
    // still count as standing in place.
    const float c = band.center().y;
    if (row_under(r, i, c) != i) return hit;  // the row moved: no stale neighbours
    if (i > 0) {
        const float above = r.previous[i - 1].second.max.y;
        // With the row above ending at 117 and this band starting at 120, the top edge goes from
        // 118 to the midpoint 118.5. Touching rows give 120, so nothing overlaps, and a gap of 4
        // or more keeps the whole margin.
        if (above + kHitMargin > hit.min.y) hit.min.y = std::max(hit.min.y, (above + band.min.y) / 2);
    }
    if (i + 1 < r.previous.size()) {
        const float below = r.previous[i + 1].second.min.y;
        // Mirror of the upper edge: a band ending at 140 above one starting at 143 stops at 141.5,
        // the same midpoint the lower row computes for its top, so the two targets meet without
        // overlap.
        if (hit.max.y > below - kHitMargin) hit.max.y = std::min(hit.max.y, (below + band.max.y) / 2);
    }
    return hit;
}

namespace {

// Rounds to the nearest 1/32 of a point. Whole numbers pass unchanged; 0.3 becomes 10/32 = 0.3125.
float snap(float x) { return std::round(x * 32.0f) / 32.0f; }

ImFont* row_font() { return ImGui::GetFont(); }

// An item of the row's content: a square or strip placed at the pen, with its own id.
Response content_item(TreeFrame& frame, TreeRow& row, const char* salt, Pos2 size) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Centred on the band whatever its height: a 16-point item in the 20-point row starts 2 points
    // down.
    const float top = row.band.center().y - size.y / 2;
    const Rect rect{{row.x, top}, {row.x + size.x, top + size.y}};
    // The salt is hashed inside the id scope of the row, which is why every row can use the same
    // "icon" or "eye".
    const ImGuiID id = window->GetID(salt);
    const ImRect bb(im(rect.min), im(rect.max));
    bool hovered = false, held = false;
    // ItemAdd refuses a clipped item, and the pointer test is then skipped. It also makes this the
    // last item, which a later ImGui::IsItemHovered() refers to.
    const bool pressed = ImGui::ItemAdd(bb, id) && ImGui::ButtonBehavior(bb, id, &hovered, &held);
    Response r;
    r.id = id;
    r.rect = rect;
    r.hovered = hovered;
    // A click requested through accessibility counts like a pointer press and does not depend on
    // the item being in view.
    r.clicked = pressed || frame.ctx.access().take_request(id, AccessAction::Click);
    row.x = rect.max.x;
    return r;
}

// The widget is recorded on each call, but the node and its copy of the name are made only while
// the accessibility table is active.
void register_button_node(TreeFrame& frame, const Response& r, std::string_view name) {
    record_drawn_widget(frame.ctx, r.id, r.rect);
    if (!frame.ctx.access().active()) return;
    AccessNode& n = frame.ctx.access().node(r.id, current_window_id());
    n.role = AccessRole::Button;
    n.label = std::string(name);
    n.bounds = AccessBounds::from(r.rect);
    n.add_action(AccessAction::Click);
}

}  // namespace

Color32 lighten_colour(Color32 c) {
    if (c.a == 0) return {0, 0, 0, 0};
    const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float h = 0, s = 0, l = (mx + mn) / 2;
    const float d = mx - mn;
    // Greys have no hue. Skipping them also avoids dividing by zero, both by d and, for black or
    // white, in the saturation.
    if (d > 1.1920929e-7f) {
        s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is first counted in sixths of a turn; adding 6 when green is below blue keeps it
        // from going negative.
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    // Without the limit a nearly white colour would pass 1; white itself stays white.
    l = std::clamp(l + 0.04f, 0.0f, 1.0f);
    float nr = l, ng = l, nb = l;
    if (s > 0) {
        const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
        const float p = 2 * l - q;
        nr = hue_to_rgb(p, q, h + 1.0f / 3);
        ng = hue_to_rgb(p, q, h);
        nb = hue_to_rgb(p, q, h - 1.0f / 3);
    }
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // At full alpha, straight and premultiplied values are the same, so only translucent colours
    // need the conversion.
    if (c.a == 255) return Color32::opaque(byte(nr), byte(ng), byte(nb));
    return Color32::from_straight(byte(nr), byte(ng), byte(nb), c.a);
}

// The frame number serves as the pass, so the first row of each new frame makes the lists change
// over.
Rect tree_row_hit_target(UiContext& ctx, WidgetId id, const Rect& band) {
    return tree_row_hit_target(ctx.storage().get_or_insert<RowHitRegistry>(kRegistryKey), ctx.frame_number(), id, band);
}

// ---- icons -------------------------------------------------------------------------------------

namespace {
// Indexed by the value of TreeIcon, as is kIconCells below: a new or moved kind must change at the
// same position in both. An initialiser that is too short still compiles and leaves empty names or
// zero cells at the end. These names are also the source of the accessible words.
constexpr std::array<std::string_view, kTreeIconCount> kIconNames{"Document",
                                                                  "Sketch",
                                                                  "ReferenceMesh",
                                                                  "Extrude",
                                                                  "Rib",
                                                                  "Cut",
                                                                  "Revolve",
                                                                  "Sweep",
                                                                  "Loft",
                                                                  "Fillet",
                                                                  "Chamfer",
                                                                  "Draft",
                                                                  "Shell",
                                                                  "Hole",
                                                                  "Pattern",
                                                                  "Mirror",
                                                                  "CombineAdd",
                                                                  "CombineSubtract",
                                                                  "CombineIntersect",
                                                                  "Split",
                                                                  "SplitLine",
                                                                  "Import",
                                                                  "SheetMetal",
                                                                  "Surface",
                                                                  "Body",
                                                                  "Plane",
                                                                  "Axis",
                                                                  "Point",
                                                                  "Origin",
                                                                  "Folder",
                                                                  "History",
                                                                  "Annotations",
                                                                  "Material"};
constexpr std::array<int, kTreeIconCount> kIconCells{175, 133, 87, 138, 38, 139, 140, 141, 142, 143, 144,
                                                     146, 145, 44, 148, 47, 48,  49,  50,  51,  61,  85,
                                                     154, 86,  52, 55,  56, 82,  58,  176, 71,  106, 76};
}  // namespace

std::string_view tree_icon_name(TreeIcon icon) { return kIconNames[static_cast<std::size_t>(icon)]; }
int tree_icon_atlas_cell(TreeIcon icon) { return kIconCells[static_cast<std::size_t>(icon)]; }

// Puts a space before each capital but the first: "CombineAdd" becomes "Combine Add". A run of
// capitals would be split into single letters.
std::string tree_icon_words(TreeIcon icon) {
    std::string out;
    for (char ch : tree_icon_name(icon)) {
        if (!out.empty() && ch >= 'A' && ch <= 'Z') out += ' ';
        out += ch;
    }
    return out;
}

WidgetDescription tree_icon_accessible_info(TreeIcon icon) {
    WidgetDescription d;
    d.role = WidgetKind::Image;
    d.name = tree_icon_words(icon) + " icon";
    return d;
}

// ---- the row frame -----------------------------------------------------------------------------

TreeRow tree_row_begin(TreeFrame& frame, const TreeRowState& state, std::string label) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 cursor = window->DC.CursorPos;
    TreeRow row;
    row.label = std::move(label);
    // The band spans the window's work area whatever the cursor's x; only the cursor's y matters.
    row.band = {{window->WorkRect.Min.x, cursor.y}, {window->WorkRect.Max.x, cursor.y + kRowHeight}};
    // The id comes from the row's position in the frame, not from its item. When rows appear or
    // vanish above, the same item gets another id, so nothing lasting should be keyed by it.
    ImGui::PushID(frame.row_counter++);
    row.id = window->GetID("tree-row-hit-target");
    ImGui::PopID();

    const Rect hit = tree_row_hit_target(frame.ctx, row.id, row.band);
    const ImRect clip = window->ClipRect;
    ImRect bb(im(hit.min), im(hit.max));
    // Input is confined to the visible part of the target, so a row half scrolled away does not
    // react outside the view.
    bb.ClipWithFull(clip);
    bool hovered = false, held = false;
    // A row out of view takes no input, unless it holds a drag that scrolled it away.
    if (ImGui::ItemAdd(bb, row.id) || ImGui::GetActiveID() == row.id)
        ImGui::ButtonBehavior(bb, row.id, &hovered, &held,
                              ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                                  ImGuiButtonFlags_AllowItemOverlap | ImGuiButtonFlags_PressedOnClickRelease);
    // Lets the expander, icon and eye, which are added later on top of this item, take the pointer
    // for themselves.
    ImGui::SetItemAllowOverlap();
    const InputState& in = frame.ctx.input();
    const auto pointer = in.hover_pos();
    // Tested by geometry instead of ButtonBehavior's hovered, so it stays true while the pointer
    // is on a piece inside the row. The row therefore also reports clicks that land on its
    // expander or eye, and callers have to allow for that.
    const bool over =
        pointer && bb.Contains(im(*pointer)) && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    row.hovered = over;
    row.response.id = row.id;
    row.response.rect = {{row.band.min.x, row.band.min.y - kHitMargin}, {row.band.max.x, row.band.max.y + kHitMargin}};
    row.response.hovered = over;
    row.response.clicked = over && in.button(PointerButton::Primary).clicked;
    row.response.double_clicked = over && in.button(PointerButton::Primary).double_clicked;
    row.response.secondary_clicked = over && in.button(PointerButton::Secondary).clicked;
    row.primary_pressed = over && in.button(PointerButton::Primary).pressed;
    // Goes by held and not by over, because the pointer may already have left the row when the
    // drag is recognised.
    row.drag_started = held && in.button(PointerButton::Primary).drag_started;
    if (frame.ctx.access().take_request(row.id, AccessAction::Click)) row.response.clicked = true;
    if (over) frame.tree.row_hovered = true;
    row.describe = over || frame.ctx.access().active();

    frame.ctx.record_widget(
        {row.id, current_window_id(), row.band, visible_part({{hit.min.x, hit.min.y}, {hit.max.x, hit.max.y}}), true});
    if (frame.ctx.access().active()) {
        AccessNode& n = frame.ctx.access().node(row.id, current_window_id());
        n.role = AccessRole::TreeItem;
        n.label = row.label;
        n.bounds = AccessBounds::from(row.band);
        n.selected = state.selected;
        // A row without an expander leaves expanded unset, which differs from a closed row's
        // false.
        if (state.expander != 2) n.expanded = state.expander == 1;
        n.add_action(AccessAction::Click);
        n.add_action(AccessAction::Focus);
    }

    // Governs painting only. The hit target, the widget record and the accessibility node above
    // are handled for rows out of view too.
    row.visible = row.band.intersects({{clip.Min.x, clip.Min.y}, {clip.Max.x, clip.Max.y}});
    if (row.visible) {
        ImDrawList* dl = window->DrawList;
        const Color32 accent = frame.palette[kTreeAccent];
        if (state.selected) {
            dl->AddRectFilled(im(row.band.min), im(row.band.max), im(accent_tint(frame.palette)));
            dl->AddRect(im(row.band.min), im(row.band.max), im(accent), 0.0f, 0, 1.0f);
        } else if (state.highlighted) {
            // Half a point inwards, so that the 1-point line stays within the band. The first
            // corner is repeated at the end to close the loop of four edges.
            const Rect r = row.band.expand(-0.5f);
            const std::array<Pos2, 5> corners{r.min, Pos2{r.max.x, r.min.y}, r.max, Pos2{r.min.x, r.max.y}, r.min};
            float phase = 0;  // dashes of 3 points, gaps of 2, from the top-left corner
            for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
                const Pos2 a = corners[k], b = corners[k + 1];
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                for (float t = 0; t < len;) {
                    const float in_cycle = std::fmod(phase, 5.0f);
                    // Runs to the end of the current dash or gap, or to the corner if that is
                    // nearer. phase carries on round corners: an edge of 19 points begun at phase
                    // 0 has dashes at 0, 5, 10 and 15 and ends 1 point into a gap, whose last
                    // point opens the next edge.
                    const float step = std::min(in_cycle < 3 ? 3 - in_cycle : 5 - in_cycle, len - t);
                    if (in_cycle < 3) {
                        const Pos2 p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
                        const Pos2 q{a.x + (b.x - a.x) * (t + step) / len, a.y + (b.y - a.y) * (t + step) / len};
                        dl->AddLine(im(p), im(q), im(accent), 1.0f);
                    }
                    t += step;
                    phase += step;
                }
            }
        } else if (over && !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId)) {
            // No hover fill while a popup is open, though row.hovered is still set.
            dl->AddRectFilled(im(row.band.min), im(row.band.max), im(lighten_colour(frame.palette[kPaletteSurface])));
        }
    }
    row.x = row.band.min.x + ImGui::GetStyle().WindowPadding.x * 0.5f;
    // The row's pieces get ids of their own row.
    ImGui::PushID(static_cast<int>(row.id));
    return row;
}

// The cursor is put back to the band's top because a piece such as the rename field may have moved
// it. The Dummy then advances it by the row height plus ImGui's item spacing, and that spacing is
// the gap the hit targets share.
void tree_row_end(TreeFrame& frame, TreeRow& row) {
    ImGui::PopID();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->DC.CursorPos = ImVec2(row.band.min.x, row.band.min.y);
    ImGui::Dummy(ImVec2(0.0f, kRowHeight));
    if (!row.hover_text.empty()) {
        if (frame.ctx.access().active()) {
            if (AccessNode* n = frame.ctx.access().find(row.id)) n->description = row.hover_text;
        }
        // Tooltips stay away while a feature or the rollback bar is being dragged.
        if (row.hovered && !frame.tree.drags.feature && !frame.tree.drags.rollback_bar)
            ImGui::SetTooltip("%s", row.hover_text.c_str());
    }
}

// The expander takes the last 16 points of the indent, so content lines up with or without it: at
// depth 2 a plain row skips 32, a foldable one 16 + 16. At depth 0 the indent cannot go below
// zero, and the expander itself shifts the content. Pass the same state that tree_row_begin got.
bool row_prologue(TreeFrame& frame, TreeRow& row, const TreeRowState& state) {
    const float indent = static_cast<float>(state.depth) * 16.0f;
    if (state.expander == 2) {
        row_gap(row, indent);
        return false;
    }
    row_gap(row, std::max(indent - 16.0f, 0.0f));
    const bool open = state.expander == 1;
    const Response r = content_item(frame, row, "expander", {16, 20});
    // Named after its row as well: every folder and feature has one, and a name shared by all of
    // them reaches none.
    const std::string_view verb = open ? "Collapse" : "Expand";
    register_button_node(frame, r, row.label.empty() ? std::string(verb) : fmt::format("{} {}", verb, row.label));
    // An accessibility click can arrive for a row out of view, so the answer is returned even when
    // nothing is painted.
    if (!row.visible) return r.clicked;
    const Rect glyph = Rect::from_min_size({r.rect.center().x - 7, r.rect.center().y - 7}, {14, 14});
    paint_symbol_icon(frame.ctx, frame.painter, glyph, open ? 104 : 105, 2,
                      frame.palette[r.hovered ? kPaletteText : kPaletteMuted]);
    return r.clicked;
}

// The step is rounded, not the resulting position; row_text adds its unrounded width to the same
// pen.
void row_gap(TreeRow& row, float points) { row.x += snap(points); }

void row_icon(TreeFrame& frame, TreeRow& row, TreeIcon icon) {
    const Response r = content_item(frame, row, "icon", {16, 16});
    record_drawn_widget(frame.ctx, r.id, r.rect);
    describe_widget(frame.ctx, r, [&] { return tree_icon_accessible_info(icon); });
    row_gap(row, 6);
    if (!row.visible) return;
    const Rect glyph = Rect::from_min_size({r.rect.center().x - 7, r.rect.center().y - 7}, {14, 14});
    const Color32 tint = frame.dark ? Color32::opaque(230, 233, 238) : Color32::opaque(17, 20, 25);
    paint_symbol_icon(frame.ctx, frame.painter, glyph, tree_icon_atlas_cell(icon), 2, tint);
}

Rect row_text(TreeFrame& frame, TreeRow& row, std::string_view text, Color32 colour, float size,
              const FontFamily* face) {
    // Text out of view is not even measured: the pen stays put and the rectangle is empty.
    if (!row.visible) return {};
    ImFont* font = row_font();
    // Both checks fall back to the row font at the requested size. A resolved cut brings its own
    // size, which must be used for measuring and drawing alike.
    if (face && frame.ctx.fonts().has_family(*face)) {
        const FontSystem::Resolved cut = frame.ctx.font(FontRequest{size, *face});
        if (cut.font) {
            font = cut.font;
            size = cut.size;
        }
    }
    // Both ends of the text are passed, so the view needs no terminating zero; FLT_MAX turns
    // wrapping off.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    const Pos2 at{row.x, row.band.center().y - extent.y / 2};
    ImGui::GetWindowDrawList()->AddText(font, size, im(at), im(colour), text.data(), text.data() + text.size());
    row.x += extent.x;
    return Rect::from_min_size(at, {extent.x, extent.y});
}

bool row_eye(TreeFrame& frame, TreeRow& row, bool item_shown, std::string_view hover) {
    // row.hovered holds while the pointer is on the eye itself, so the eye does not vanish from
    // under it. When it is not drawn it has no item or node either.
    if (item_shown && !row.hovered) return false;
    row_gap(row, 4);
    const Response r = content_item(frame, row, "eye", {16, 16});
    record_drawn_widget(frame.ctx, r.id, r.rect);
    if (frame.ctx.access().active()) {
        const WidgetDescription d = describe_visibility_button(item_shown);
        AccessNode& n = frame.ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Button;
        if (d.name) n.label = *d.name;
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Click);
    }
    const std::string text(hover.empty() ? (item_shown ? "Hide" : "Show") : hover);
    if (AccessNode* n = frame.ctx.access().active() ? frame.ctx.access().find(r.id) : nullptr) n->description = text;
    if (r.hovered) ImGui::SetTooltip("%s", text.c_str());
    IconStyle style;
    style.color = frame.palette[r.hovered ? kPaletteText : kPaletteMuted];
    style.accent = style.color;
    const Rect square = Rect::from_min_size({r.rect.center().x - 7, r.rect.center().y - 7}, {14, 14});
    paint_vector_icon(frame.ctx, frame.painter, square, item_shown ? 89 : 97, style);
    return r.clicked;
}

// Escape wins even if focus is lost in the same frame. With the current name "Rib 1", the buffer "
// Rib 2 " answers "Rib 2", while "Rib 1 " trims to the same name and closes without a change, as a
// blank one does. Spaces inside the name are kept.
RenameAnswer rename_outcome(std::string_view buffer, std::string_view current_name, bool escape, bool lost_focus) {
    if (escape) return {false, std::nullopt};
    if (!lost_focus) return {true, std::nullopt};
    const auto first = buffer.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {false, std::nullopt};
    const auto last = buffer.find_last_not_of(" \t\r\n");
    std::string trimmed(buffer.substr(first, last - first + 1));
    if (trimmed == current_name) return {false, std::nullopt};
    return {false, std::move(trimmed)};
}

RenameAnswer row_rename_field(TreeFrame& frame, TreeRow& row, RenameSlot& slot, float width,
                              std::string_view current_name, std::string_view hint) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float height = ImGui::GetFrameHeight();
    window->DC.CursorPos = ImVec2(row.x, row.band.center().y - height / 2);
    const bool escape = frame.ctx.input().key_pressed(Key::Escape);
    // Needed before the field is drawn, so the label here must stay the same as the one given to
    // text_field below.
    const WidgetId field_id = ImGui::GetID("##rename");
    const bool had_focus = frame.ctx.had_focus_last_frame(field_id);
    // A value set through the accessibility tree is a whole edit: it commits as Enter would.
    const std::optional<std::string> set_value = frame.ctx.access().take_set_value_text(field_id);
    if (set_value) {
        if (ImGui::GetActiveID() == field_id) ImGui::ClearActiveID();  // else the field keeps its own copy
        slot.buffer = *set_value;
    }
    // On Escape no focus is requested, since the answer of this very call closes the field.
    if (!escape) ImGui::SetKeyboardFocusHere();
    const Response r = text_field(frame.ctx, "##rename", slot.buffer, hint, width);
    // The field stands in the row's place, so it goes by the item's name.
    if (AccessNode* n = frame.ctx.access().active() ? frame.ctx.access().find(r.id) : nullptr)
        n->label = std::string(current_name);
    frame.tree.text_fields.push_back(r.id);
    row.x += width;
    // The field takes focus in its first frame; it has lost it once it had it and has no more.
    const bool lost = had_focus && !ImGui::IsItemActive();
    // A value set through accessibility is passed as lost focus, the path that commits; Escape in
    // the same frame still discards it.
    return rename_outcome(slot.buffer, current_name, escape, lost || r.lost_focus || set_value.has_value());
}

void row_epilogue(TreeFrame& frame, TreeRow& row, const TreeKey& key) {
    FeatureTreeState& tree = frame.tree;
    tree.row_ids.push_back(row.id);
    // Scroll and focus requests are used once. They stay pending until a row with their key gets
    // here, so a request for a row not drawn this frame is not lost.
    if (tree.scroll_to_key == key) {
        // ImGui wants the position relative to the window, hence the subtraction; 0.5 brings the
        // row to the middle of the view.
        ImGui::SetScrollFromPosY(row.band.center().y - ImGui::GetWindowPos().y, 0.5f);
        tree.scroll_to_key.reset();
    }
    if (tree.focus_key == key) {
        tree.focus_key.reset();
        if (key.kind != TreeKeyKind::Body) tree.has_keyboard_focus = true;
    }
}

}  // namespace cad::ui

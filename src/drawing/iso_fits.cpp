/*
 * Turns a tolerance class and a nominal size into lower and upper deviations by table lookup. The
 * text is split into zone letters and grade, and the size picks a main and a fine range; together
 * these select a standard tolerance and a fundamental deviation. One limit comes from the
 * fundamental deviation, the other lies one tolerance away. Hole zones other than H, JS and J
 * reuse the shaft table with the sign turned, some with a delta added. Limits are worked out in
 * tenths of a micrometre and become millimetres only in the returned value. The tables are
 * constant, so calls share no changing state.
 */
#include "drawing/iso_fits.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "cad_core/format.h"

namespace cad {

namespace {

// Marks a table cell with no value for that size range. It has to be tested before any arithmetic,
// because multiplying it by ten overflows a 32-bit integer.
constexpr std::int32_t kNo = std::numeric_limits<std::int32_t>::min();

// Inclusive upper bounds in millimetres: 30 falls in range 4 (over 18 up to 30), 30.1 in range 5.
// The position found here is the column of kIt, kDelta, kShaftJ and kHoleJ.
constexpr std::array<double, 13> kMainBounds{3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
// Subdivides the main ranges and is the column of kFundamental. Each main bound appears here too,
// so a fine range never straddles two main ones.
constexpr std::array<double, 25> kFineBounds{3,   6,   10,  14,  18,  24,  30,  40,  50,  65,  80,  100, 120,
                                             140, 160, 180, 200, 225, 250, 280, 315, 355, 400, 450, 500};

// The position less one is the grade number, so "7" at index 8 gives 7 and "01" gives -1. The
// position itself is the row of kIt, so the order must match that table.
constexpr std::array<const char*, 20> kGrades{"01", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9",  "10", "11", "12", "13", "14", "15", "16", "17", "18"};

// Runs parallel to kShafts: the same index is the same letter in the other case. A hole zone finds
// its lower-case table letter through this, so both lists must change together.
constexpr std::array<const char*, 28> kHoles{"A", "B",  "C", "CD", "D", "E",  "EF", "F", "FG", "G",
                                             "H", "JS", "J", "K",  "M", "N",  "P",  "R", "S",  "T",
                                             "U", "V",  "X", "Y",  "Z", "ZA", "ZB", "ZC"};
constexpr std::array<const char*, 28> kShafts{"a", "b",  "c", "cd", "d", "e",  "ef", "f", "fg", "g",
                                              "h", "js", "j", "k",  "m", "n",  "p",  "r", "s",  "t",
                                              "u", "v",  "x", "y",  "z", "za", "zb", "zc"};

// Standard tolerances, tenths of a micrometre: IT01 ... IT18 by main range.
constexpr std::int32_t kIt[20][13] = {
    {3, 4, 4, 5, 6, 6, 8, 10, 12, 20, 25, 30, 40},
    {5, 6, 6, 8, 10, 10, 12, 15, 20, 30, 40, 50, 60},
    {8, 10, 10, 12, 15, 15, 20, 25, 35, 45, 60, 70, 80},
    {12, 15, 15, 20, 25, 25, 30, 40, 50, 70, 80, 90, 100},
    {20, 25, 25, 30, 40, 40, 50, 60, 80, 100, 120, 130, 150},
    {30, 40, 40, 50, 60, 70, 80, 100, 120, 140, 160, 180, 200},
    {40, 50, 60, 80, 90, 110, 130, 150, 180, 200, 230, 250, 270},
    {60, 80, 90, 110, 130, 160, 190, 220, 250, 290, 320, 360, 400},
    {100, 120, 150, 180, 210, 250, 300, 350, 400, 460, 520, 570, 630},
    {140, 180, 220, 270, 330, 390, 460, 540, 630, 720, 810, 890, 970},
    {250, 300, 360, 430, 520, 620, 740, 870, 1000, 1150, 1300, 1400, 1550},
    {400, 480, 580, 700, 840, 1000, 1200, 1400, 1600, 1850, 2100, 2300, 2500},
    {600, 750, 900, 1100, 1300, 1600, 1900, 2200, 2500, 2900, 3200, 3600, 4000},
    {1000, 1200, 1500, 1800, 2100, 2500, 3000, 3500, 4000, 4600, 5200, 5700, 6300},
    {1400, 1800, 2200, 2700, 3300, 3900, 4600, 5400, 6300, 7200, 8100, 8900, 9700},
    {2500, 3000, 3600, 4300, 5200, 6200, 7400, 8700, 10000, 11500, 13000, 14000, 15500},
    {4000, 4800, 5800, 7000, 8400, 10000, 12000, 14000, 16000, 18500, 21000, 23000, 25000},
    {6000, 7500, 9000, 11000, 13000, 16000, 19000, 22000, 25000, 29000, 32000, 36000, 40000},
    {10000, 12000, 15000, 18000, 21000, 25000, 30000, 35000, 40000, 46000, 52000, 57000, 63000},
    {14000, 18000, 22000, 27000, 33000, 39000, 46000, 54000, 63000, 72000, 81000, 89000, 97000},
};

// Delta for IT3 ... IT8, tenths of a micrometre, by main range.
constexpr std::int32_t kDelta[6][13] = {
    {0, 10, 10, 10, 15, 15, 20, 20, 30, 30, 40, 40, 50},
    {0, 15, 15, 20, 20, 30, 30, 40, 40, 40, 40, 50, 50},
    {0, 10, 20, 30, 30, 40, 50, 50, 60, 60, 70, 70, 70},
    {0, 30, 30, 30, 40, 50, 60, 70, 70, 90, 90, 110, 130},
    {0, 40, 60, 70, 80, 90, 110, 130, 150, 170, 200, 210, 230},
    {0, 60, 70, 90, 120, 140, 160, 190, 230, 260, 290, 320, 340},
};

// Rows are found by letter, not by position. The values are whole micrometres, ten times coarser
// than the unit of kIt and kDelta, so they are multiplied by ten before the two are combined.
struct DeviationRow {
    const char* letter;
    std::int32_t values[25];  // micrometres by fine range
};

// Fundamental deviations of shafts: es for a ... g, ei for k ... zc (k for IT4 to IT7).
constexpr DeviationRow kFundamental[25] = {
    {"a", {-270, -270, -280, -290, -290, -300, -300, -310,  -320,  -340,  -360,  -380, -410,
           -460, -520, -580, -660, -740, -820, -920, -1050, -1200, -1350, -1500, -1650}},
    {"b", {-140, -140, -150, -150, -150, -160, -160, -170, -180, -190, -200, -220, -240,
           -260, -280, -310, -340, -380, -420, -480, -540, -600, -680, -760, -840}},
    {"c", {-60,  -70,  -80,  -95,  -95,  -110, -110, -120, -130, -140, -150, -170, -180,
           -200, -210, -230, -240, -260, -280, -300, -330, -360, -400, -440, -480}},
    {"cd", {-34, -46, -56, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo,
            kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"d", {-20,  -30,  -40,  -50,  -50,  -65,  -65,  -80,  -80,  -100, -100, -120, -120,
           -145, -145, -145, -170, -170, -170, -190, -190, -210, -210, -230, -230}},
    {"e", {-14, -20, -25, -32,  -32,  -40,  -40,  -50,  -50,  -60,  -60,  -72, -72,
           -85, -85, -85, -100, -100, -100, -110, -110, -125, -125, -135, -135}},
    {"ef", {-10, -14, -18, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo,
            kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"f", {-6,  -10, -13, -16, -16, -20, -20, -25, -25, -30, -30, -36, -36,
           -43, -43, -43, -50, -50, -50, -56, -56, -62, -62, -68, -68}},
    {"fg", {-4,  -6,  -8,  kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo,
            kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"g", {-2,  -4,  -5,  -6,  -6,  -7,  -7,  -9,  -9,  -10, -10, -12, -12,
           -14, -14, -14, -15, -15, -15, -17, -17, -18, -18, -20, -20}},
    {"k", {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5}},
    {"m", {2, 4, 6, 7, 7, 8, 8, 9, 9, 11, 11, 13, 13, 15, 15, 15, 17, 17, 17, 20, 20, 21, 21, 23, 23}},
    {"n", {4, 8, 10, 12, 12, 15, 15, 17, 17, 20, 20, 23, 23, 27, 27, 27, 31, 31, 31, 34, 34, 37, 37, 40, 40}},
    {"p", {6, 12, 15, 18, 18, 22, 22, 26, 26, 32, 32, 37, 37, 43, 43, 43, 50, 50, 50, 56, 56, 62, 62, 68, 68}},
    {"r", {10, 15, 19, 23, 23, 28, 28, 34, 34, 41, 43, 51, 54, 63, 65, 68, 77, 80, 84, 94, 98, 108, 114, 126, 132}},
    {"s",
     {14, 19, 23, 28, 28, 35, 35, 43, 43, 53, 59, 71, 79, 92, 100, 108, 122, 130, 140, 158, 170, 190, 208, 232, 252}},
    {"t", {kNo, kNo, kNo, kNo, kNo, kNo, 41,  48,  54,  66,  75,  91, 104,
           122, 134, 146, 166, 180, 196, 218, 240, 268, 294, 330, 360}},
    {"u", {18,  23,  28,  33,  33,  41,  48,  60,  70,  87,  102, 124, 144,
           170, 190, 210, 236, 258, 284, 315, 350, 390, 435, 490, 540}},
    {"v", {kNo, kNo, kNo, kNo, 39,  47,  55,  68,  81,  102, 120, 146, 172,
           202, 228, 252, 284, 310, 340, 385, 425, 475, 530, 595, 660}},
    {"x", {20,  28,  34,  40,  45,  54,  64,  80,  97,  122, 146, 178, 210,
           248, 280, 310, 350, 385, 425, 475, 525, 590, 660, 740, 820}},
    {"y", {kNo, kNo, kNo, kNo, kNo, 63,  75,  94,  114, 144, 174, 214, 254,
           300, 340, 380, 425, 470, 520, 580, 650, 730, 820, 920, 1000}},
    {"z", {26,  35,  42,  50,  60,  73,  88,  112, 136, 172,  210,  258, 310,
           365, 415, 465, 520, 575, 640, 710, 790, 900, 1000, 1100, 1250}},
    {"za", {32,  42,  52,  64,  77,  98,  118, 148,  180,  226,  274,  335, 400,
            470, 535, 600, 670, 740, 820, 920, 1000, 1150, 1300, 1450, 1600}},
    {"zb", {40,  50,  67,  90,  108, 136,  160,  200,  242,  300,  360,  445, 525,
            620, 700, 780, 880, 960, 1050, 1200, 1300, 1500, 1650, 1850, 2100}},
    {"zc", {60,  80,  97,   130,  150,  188,  218,  274,  325,  405,  480,  585, 690,
            800, 900, 1000, 1150, 1250, 1350, 1550, 1700, 1900, 2100, 2400, 2600}},
};

// Shaft j: ei in micrometres, rows j5/j6, j7, j8.
constexpr std::int32_t kShaftJ[3][13] = {
    {-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20},
    {-4, -4, -5, -6, -8, -10, -12, -15, -18, -21, -26, -28, -32},
    {-6, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
};
// Hole J: ES in micrometres, rows J6, J7, J8.
constexpr std::int32_t kHoleJ[3][13] = {
    {2, 5, 5, 6, 8, 10, 13, 16, 18, 22, 25, 29, 33},
    {4, 6, 8, 10, 12, 14, 18, 22, 26, 30, 36, 39, 43},
    {6, 10, 12, 15, 20, 24, 28, 34, 41, 47, 55, 60, 66},
};

// Exact, case-sensitive match; -1 when absent. Case is what tells hole H from shaft h, so "Js"
// matches neither list and is refused.
template <std::size_t N>
int index_of(const std::array<const char*, N>& list, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == list[i]) return static_cast<int>(i);
    return -1;
}

bool is_white_space(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200A;
    }
}

// Decodes one UTF-8 scalar at `i`; an invalid byte decodes as itself and never as white space.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Set before any early return, so a malformed sequence advances the caller by one byte and its
    // loop cannot stall.
    len = 1;
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, gives the
    // replacement character, which is not white space and therefore stops trimming.
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload bits: 5, 4 or 3 of them for 1, 2 or 3 continuation
    // bytes. C2 A0 gives 2, then 2 * 64 + 32 = A0, the no-break space.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (cb & 0x3F);
    }
    len = static_cast<std::size_t>(extra) + 1;
    return c;
}

// Returns a view into the caller's text, empty when it is all white space. The end is found by
// going forwards and remembering where the last visible character stopped, which avoids decoding
// UTF-8 backwards.
std::string_view trim_white_space(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t len = 1;
        if (!is_white_space(decode_at(s, begin, len))) break;
        begin += len;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < s.size();) {
        std::size_t len = 1;
        const char32_t c = decode_at(s, i, len);
        i += len;
        if (!is_white_space(c)) end = i;
    }
    return s.substr(begin, end - begin);
}

CadError unsupported(std::string_view class_text, double rounded) {
    return CadError::other(fmt::format("ISO fit {} is not supported at {} mm", class_text, format_number(rounded)));
}

}  // namespace

// Neither index is checked: grade_index must be below 20 and main_range below 13.
std::int32_t iso286_standard_tolerance(std::size_t grade_index, std::size_t main_range) {
    return kIt[grade_index][main_range];
}
double iso286_main_range_bound(std::size_t main_range) { return kMainBounds[main_range]; }

std::expected<std::int32_t, CadError> iso286_delta(std::size_t main_range, int grade, std::string_view class_text,
                                                   double rounded_size) {
    // Row 0 is grade 3. The check also serves iso_fit_deviations, which asks for a delta at
    // whatever fine grade it was given; N2, for instance, is refused here. Grade 7 in range 4
    // (over 18 up to 30 mm) gives 80, which is 8 micrometres.
    if (grade < 3 || grade > 8 || main_range >= kMainBounds.size())
        return std::unexpected(unsupported(class_text, rounded_size));
    return kDelta[grade - 3][main_range];
}

// H7 at 25 mm shows the path: zone "H", grade index 8, main range 4, tolerance 210, hence limits 0
// and 0.021 mm. The designation is trimmed only at its ends, so a space between letters and digits
// makes the zone unknown.
std::expected<IsoFitDeviations, CadError> iso_fit_deviations(std::string_view designation, double nominal_mm) {
    const std::string_view text = trim_white_space(designation);
    std::size_t digit = 0;
    while (digit < text.size() && !(text[digit] >= '0' && text[digit] <= '9')) ++digit;
    const std::string_view zone = text.substr(0, digit);
    const std::string_view grade_text = text.substr(digit);
    const int hole = index_of(kHoles, zone);
    // At most one of the two indices is set, since a zone found among the holes is not looked up
    // among the shafts.
    const int shaft = hole >= 0 ? -1 : index_of(kShafts, zone);
    const int grade_index = index_of(kGrades, grade_text);
    if ((hole < 0 && shaft < 0) || grade_index < 0)
        return std::unexpected(
            CadError::other(fmt::format("ISO fit {} is not an ISO 286 tolerance class such as H7, g6 or JS7", text)));
    const bool is_hole = hole >= 0;
    const int grade = grade_index - 1;  // IT01 is -1, IT0 is 0

    // Sizes are classified in millionths of a millimetre so that 3.0000004 stays in the first range.
    const double n = std::round(nominal_mm * 1e6);  // std::round rounds halves away from zero
    // Rejects NaN, infinities, negative sizes and those that round to zero millionths, such as
    // 0.0000004 mm.
    if (!std::isfinite(n) || n < 1)
        return std::unexpected(CadError::other(fmt::format("ISO fit {} needs a finite, positive size", text)));
    const double rounded = n / 1e6;
    // Has to come before the range searches: they have no end test of their own and stop only
    // because the last bound of each table is 500.
    if (n > 500e6) return std::unexpected(unsupported(text, rounded));

    std::size_t main = 0;
    while (n > kMainBounds[main] * 1e6) ++main;
    std::size_t fine = 0;
    while (n > kFineBounds[fine] * 1e6) ++fine;
    const bool upto1 = n <= 1e6;
    const bool upto3 = n <= 3e6;
    // The one size range where hole M6 departs from the general rule; see its use below.
    const bool m6_case = n > 250e6 && n <= 315e6;

    // Stands ahead of the branches so that it holds for every zone, JS included, which returns
    // early.
    if (grade >= 14 && upto1) return std::unexpected(unsupported(text, rounded));

    const std::int32_t it = kIt[grade_index][main];
    const int letter = is_hole ? hole : shaft;
    const std::string_view lower_zone = kShafts[static_cast<std::size_t>(letter)];
    // The shaft deviation in tenths of a micrometre, with the shaft's sign; hole branches negate
    // it themselves. h, js and j have no row, and their branches do not call this.
    auto fundamental = [&]() -> std::expected<std::int32_t, CadError> {
        for (const auto& row : kFundamental)
            if (lower_zone == row.letter) {
                const std::int32_t v = row.values[fine];
                // Refuses zones with no value at this size, such as t up to 24 mm, before the
                // sentinel can reach the multiplication.
                if (v == kNo) return std::unexpected(unsupported(text, rounded));
                return v * 10;
            }
        return std::unexpected(unsupported(text, rounded));
    };
    auto delta = [&]() { return iso286_delta(main, grade, text, rounded); };

    // Zone h relies on these zeros: it sets one limit and leaves the other on the nominal size.
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    if (lower_zone == "a" || lower_zone == "b") {
        if (upto1) return std::unexpected(unsupported(text, rounded));
    }
    const std::string_view z = lower_zone;
    const bool upper_letters = z == "a" || z == "b" || z == "c" || z == "cd" || z == "d" || z == "e" || z == "ef" ||
                               z == "f" || z == "fg" || z == "g";
    // Zones clear of the nominal size. The table gives the limit nearer to it, and the tolerance
    // extends away from it. At 25 mm f has -20 micrometres, so F7 runs from 0.020 to 0.020 + 0.021
    // = 0.041, and f7 from -0.041 to -0.020.
    if (upper_letters) {
        auto v = fundamental();
        if (!v) return std::unexpected(v.error());
        if (is_hole) {
            lower = -*v;
            upper = lower + it;
        } else {
            upper = *v;
            lower = upper - it;
        }
    } else if (z == "h") {
        if (is_hole) upper = it;
        else lower = -it;
    } else if (z == "js") {
        // Half of an odd tenth stays exact in the double conversion below.
        const double half = it / 2.0;
        // Returns directly because the shared limits are integers and would drop the half: JS7 at
        // 25 mm is 210 / 2 = 105, or plus and minus 0.0105 mm.
        return IsoFitDeviations{
            kGrades[static_cast<std::size_t>(grade_index)],
            is_hole ? kHoles[static_cast<std::size_t>(letter)] : kShafts[static_cast<std::size_t>(letter)], nominal_mm,
            -half / 10000.0, half / 10000.0};
    } else if (z == "j") {
        // J has tables of its own, indexed by main range, and the two sides start from opposite
        // limits: the hole table holds the upper one, the shaft table the lower. J7 at 25 mm has
        // 12 micrometres, so it runs from 0.012 - 0.021 = -0.009 to 0.012.
        if (is_hole) {
            if (grade < 6 || grade > 8) return std::unexpected(unsupported(text, rounded));
            upper = kHoleJ[grade - 6][main] * 10;
            lower = upper - it;
        } else {
            if (grade < 5 || grade > 8) return std::unexpected(unsupported(text, rounded));
            // Grades 5 and 6 share row 0, while 7 and 8 take rows 1 and 2. Row 2 has a value only
            // up to 3 mm, so j8 is refused above that.
            const std::int32_t cell = kShaftJ[grade <= 6 ? 0 : grade - 6][main];
            if (cell == kNo) return std::unexpected(unsupported(text, rounded));
            lower = cell * 10;
            upper = lower + it;
        }
    } else if (is_hole) {
        // From here to ZC the hole's upper limit is the negated shaft deviation, raised by delta
        // in the finer grades. K7 at 25 mm: -20 + 80 = 60, less the tolerance 210 gives -150, so
        // 0.006 and -0.015 mm.
        if (z == "k") {
            if (grade <= 8) {
                auto v = fundamental();
                if (!v) return std::unexpected(v.error());
                auto d = delta();
                if (!d) return std::unexpected(d.error());
                upper = -*v + *d;
            } else {
                // Coarser than grade 8, K exists only up to 3 mm, with its upper limit on the
                // nominal size.
                if (!upto3) return std::unexpected(unsupported(text, rounded));
                upper = 0;
            }
        } else if (z == "m") {
            auto v = fundamental();
            if (!v) return std::unexpected(v.error());
            // The order matters: coarse grades take no delta, and the M6 exception must be caught
            // before the general rule. Over 250 up to 315 mm that rule would give -200 + 90 = -110
            // instead of the tabulated -90.
            if (grade >= 9) upper = -*v;
            else if (grade == 6 && m6_case) upper = -90;
            else {
                auto d = delta();
                if (!d) return std::unexpected(d.error());
                upper = -*v + *d;
            }
        } else if (z == "n") {
            if (grade <= 8) {
                auto v = fundamental();
                if (!v) return std::unexpected(v.error());
                auto d = delta();
                if (!d) return std::unexpected(d.error());
                upper = -*v + *d;
            } else {
                // Coarser than grade 8, N is refused up to 1 mm, takes the plain negated deviation
                // up to 3 mm, and above that has its upper limit at zero: N9 at 25 mm runs from
                // -0.052 to 0.
                if (upto1) return std::unexpected(unsupported(text, rounded));
                if (upto3) {
                    auto v = fundamental();
                    if (!v) return std::unexpected(v.error());
                    upper = -*v;
                } else {
                    upper = 0;
                }
            }
        } else {  // P ... ZC
            auto v = fundamental();
            if (!v) return std::unexpected(v.error());
            // Delta stops one grade earlier than for K, M and N. At 25 mm P7 has the upper limit
            // -220 + 80 = -140, but P8 the plain -220.
            if (grade <= 7) {
                auto d = delta();
                if (!d) return std::unexpected(d.error());
                upper = -*v + *d;
            } else {
                upper = -*v;
            }
        }
        // Shared by the hole zones K to ZC: each branch above has fixed the upper limit only.
        lower = upper - it;
    } else {
        if (z == "k") {
            // Only k4 to k7 use the table; in other grades the zone starts at the nominal size. k6
            // at 25 mm runs from 0.002 to 0.002 + 0.013 = 0.015.
            if (grade >= 4 && grade <= 7) {
                auto v = fundamental();
                if (!v) return std::unexpected(v.error());
                lower = *v;
            } else {
                lower = 0;
            }
        } else {
            auto v = fundamental();
            if (!v) return std::unexpected(v.error());
            lower = *v;
        }
        upper = lower + it;
    }
    // Ten thousand tenths of a micrometre make a millimetre, so 210 becomes 0.021. Grade and zone
    // point at string literals and stay valid after the call, unlike a view into the caller's text
    // would.
    return IsoFitDeviations{
        kGrades[static_cast<std::size_t>(grade_index)],
        is_hole ? kHoles[static_cast<std::size_t>(letter)] : kShafts[static_cast<std::size_t>(letter)], nominal_mm,
        lower / 10000.0, upper / 10000.0};
}

}  // namespace cad

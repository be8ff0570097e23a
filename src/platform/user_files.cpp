/*
 * Names the per-user folders and the backups kept for documents, and finds those backups again.
 * Recovery joins two sources: untitled backups, recognised by the number in their name, and
 * backups beside documents, whose paths come from the caller and from the index folder. Backup
 * names are recomputed from the document path rather than stored, so a change to a naming rule
 * hides backups made under the old one. Folder listings treat an unreadable folder as empty, and
 * the autosave counter is the only state kept between calls.
 */
#include "platform/user_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "cad_core/bounded_read.h"
#include "platform/user_dirs.h"

namespace cad {

namespace {

// The last id handed out in this process, shared by all threads; 0 before the first.
std::atomic<std::uint64_t> g_autosave_counter{0};

bool is_valid_utf8(const std::string& s) { return valid_utf8_prefix(s) == s.size(); }

// FNV-1a over the bytes, as 16 hex digits: stable across runs and builds.
std::string stable_hash_text(std::string_view bytes) {
    // Multiplication wraps modulo 2^64, as FNV-1a requires. Other constants would orphan the index
    // entries and shortened backup names already on disk.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // Highest four bits first, with leading zeros kept, so the text is 16 characters for every
    // hash.
    for (int shift = 60; shift >= 0; shift -= 4) text.push_back(digits[(hash >> shift) & 0xF]);
    return text;
}

// A non-empty decimal with an optional leading '+', below 2^128.
std::optional<unsigned __int128> parse_id(std::string_view text) {
    // One sign is dropped, so "+7" and "7" give the same id, while "++7" fails at the digit test.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned __int128 value = 0;
    const unsigned __int128 max = ~static_cast<unsigned __int128>(0);
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, because the product could wrap unnoticed: value * 10 + digit
        // fits exactly when value is at most (max - digit) / 10, rounded down.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::filesystem::path data_dir_for(const std::optional<std::string>& appdata) {
    if (appdata && !appdata->empty() && std::filesystem::path(*appdata).is_absolute())
        return std::filesystem::path(*appdata) / "cad";
    // Unset or relative: the per-user data root, never a shared temporary folder.
    return platform::data_root() / "cad";
}

}  // namespace

// Copies each valid run whole and replaces the single byte that stopped it, so "a", 0xFF, "b"
// becomes "a", U+FFFD, "b". Stepping over that byte keeps the loop moving even when the valid run
// is empty. The result is for display: different paths can give the same text.
std::string lossy_path_text(const std::filesystem::path& p) {
    std::string s = p.string();
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t ok = valid_utf8_prefix(std::string_view(s).substr(i));
        out.append(s, i, ok);
        i += ok;
        if (i < s.size()) {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string path_display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    // "parts/" and "/" have an empty last component, and "." or ".." alone would tell the reader
    // nothing.
    if (name.empty() || name == "." || name == "..") return lossy_path_text(path);
    return lossy_path_text(name);
}

std::string_view document_extension(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Part: return "cadpart";
        case DocumentKind::Assembly: return "cadasm";
        case DocumentKind::Drawing: return "caddraw";
    }
    // Reached only by a value outside the enumerators, which a cast from an integer can produce.
    return "cadpart";
}

std::filesystem::path user_data_dir(const std::optional<std::string>& appdata) { return data_dir_for(appdata); }
std::filesystem::path templates_dir(const std::optional<std::string>& appdata) {
    return data_dir_for(appdata) / "templates";
}
std::filesystem::path recent_files_path(const std::optional<std::string>& appdata) {
    return data_dir_for(appdata) / "recent-files.json";
}
std::filesystem::path autosave_dir(const std::optional<std::string>& appdata) {
    return data_dir_for(appdata) / "autosave";
}

std::filesystem::path template_display_name(const std::filesystem::path& templates_folder,
                                            const std::filesystem::path& chosen) {
    // Only the last component is used, so folders in the chosen path cannot lead out of the
    // templates folder.
    std::string name = chosen.filename().string();
    // The stem: up to the last point, unless the only point is the first character.
    std::string stem = name;
    // "a.b.cadpart" gives "a.b", and ".cadpart" stays whole and becomes ".cadpart.cadpart".
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot != 0) stem = name.substr(0, dot);
    if (stem.empty() || stem == "." || stem == ".." || !is_valid_utf8(stem)) stem = "Template";
    return templates_folder / (stem + ".cadpart");
}

std::vector<std::filesystem::path> list_directory_sorted(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code fe;
        // Links are followed, so a link to a file counts; an entry whose type cannot be read is
        // skipped without ending the listing.
        if (!it->is_regular_file(fe) || fe) continue;
        std::string ext = it->path().extension().string();
        if (!ext.empty() && ext[0] == '.' && ascii_equal_ignore_case(std::string_view(ext).substr(1), "cadpart"))
            out.push_back(it->path());
    }
    // Names that differ only in invalid bytes can compare equal here and then keep the order the
    // folder gave them.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return lossy_path_text(a) < lossy_path_text(b); });
    return out;
}

std::filesystem::path autosave_path_for(const std::filesystem::path& document) {
    // A document opened through a link is saved into the file the link leads to, and its backup
    // lies beside that file: the one every link to it finds. A link to nothing keeps its own name.
    std::filesystem::path p = document;
    std::error_code ec;
    if (std::filesystem::is_symlink(document, ec)) {
        if (auto real = std::filesystem::canonical(document, ec); !ec) p = std::move(real);
    }
    // The bytes a name in a folder may take; a backup name past it could never be written.
    constexpr std::size_t kNameLimit = 255;
    constexpr std::string_view kBackup = ".autosave";
    const std::string name = p.filename().native();
    // The suffix takes 9 bytes, so names of up to 246 bytes keep the simple form.
    if (name.size() + kBackup.size() <= kNameLimit) {
        p += kBackup;
        return p;
    }
    // Too long: the start of the name (cut at a character's end), a hash of the whole name and
    // the document's extension, so that each document has a backup of its own that this same
    // rule finds again, and whose kind its name still tells.
    std::string extension = p.extension().native();
    // This bounds the tail at 1 + 16 + 32 + 9 = 58 bytes, so the subtraction below cannot wrap and
    // at least 197 bytes remain for the head.
    if (extension.size() > 32) extension.clear();
    const std::string tail = "~" + stable_hash_text(name) + extension + std::string(kBackup);
    // A 250-byte name ending in ".cadpart" has a tail of 1 + 16 + 8 + 9 = 34 bytes and keeps its
    // first 221. The hash covers the whole name, so names that share this start still differ.
    std::string head = name.substr(0, kNameLimit - tail.size());
    head.resize(valid_utf8_prefix(head));
    return p.parent_path() / (head + tail);
}

// Digits are produced lowest first and then reversed. Zero needs its own case because the loop
// would leave the text empty.
std::string autosave_id_text(unsigned __int128 id) {
    if (id == 0) return "0";
    std::string digits;
    while (id > 0) {
        digits.push_back(static_cast<char>('0' + static_cast<int>(id % 10)));
        id /= 10;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::filesystem::path unsaved_autosave_path(const std::filesystem::path& folder, unsigned __int128 id,
                                            DocumentKind kind) {
    return folder / ("unsaved-" + autosave_id_text(id) + "." + std::string(document_extension(kind)));
}

// Uses the clock unless that would repeat or go back: with 1000 already given, a clock at 1000 or
// 990 yields 1001. Concurrent callers get different ids because each must swap its own value into
// the counter.
std::uint64_t next_autosave_id() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    std::uint64_t candidate = ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
    std::uint64_t current = g_autosave_counter.load();
    for (;;) {
        std::uint64_t next = std::max(candidate, current + 1);
        // A failed exchange, which the weak form allows even without a competitor, reloads
        // `current`, so the next round starts from the newest id.
        if (g_autosave_counter.compare_exchange_weak(current, next)) return next;
    }
}

std::vector<std::filesystem::path> list_unsaved_autosaves(const std::filesystem::path& folder) {
    std::vector<std::pair<unsigned __int128, std::filesystem::path>> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return {};
    static constexpr std::string_view prefix = "unsaved-";
    static constexpr std::string_view suffixes[] = {".cadpart", ".cadasm", ".caddraw"};
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        // 8 is the length of the prefix. What follows it may be empty, and "unsaved-.cadpart" is
        // turned away later by parse_id.
        if (!is_valid_utf8(name) || name.size() < 8 || !name.starts_with(prefix)) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        std::optional<std::string_view> number;
        // Suffixes are matched with case: "unsaved-12.cadasm" leaves "12", while
        // "unsaved-12.CADASM" is not listed.
        for (auto suffix : suffixes) {
            if (rest.ends_with(suffix)) {
                number = rest.substr(0, rest.size() - suffix.size());
                break;
            }
        }
        if (!number) continue;
        if (auto id = parse_id(*number)) found.emplace_back(*id, it->path());
    }
    // Compared as numbers, so 10 comes before 9, which a text order would reverse.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> out;
    for (auto& [id, path] : found) out.push_back(std::move(path));
    return out;
}

std::vector<RecoveryCandidate> recovery_candidates(const std::filesystem::path& autosave_folder,
                                                   const std::vector<std::filesystem::path>& documents) {
    struct Timed {
        RecoveryCandidate candidate;
        std::filesystem::file_time_type time;
    };
    std::vector<Timed> out;
    // Adds a backup once: the first caller to name a path wins, with its document. A backup whose
    // time cannot be read is dropped, since the final order needs one.
    auto add = [&](std::filesystem::path backup, std::optional<std::filesystem::path> document) {
        std::error_code ec;
        auto time = std::filesystem::last_write_time(backup, ec);
        if (ec) return;
        for (auto& t : out)
            if (same_path_lexically(t.candidate.autosave_path, backup)) return;
        out.push_back({{std::move(backup), std::move(document)}, time});
    };
    for (auto& p : list_unsaved_autosaves(autosave_folder)) add(p, std::nullopt);
    // The caller's documents go first, so when the index names the same backup, the caller's
    // spelling of the document is the one kept.
    std::vector<std::filesystem::path> all_documents = documents;
    for (auto& doc : indexed_autosave_documents(autosave_folder)) all_documents.push_back(std::move(doc));
    for (auto& doc : all_documents) {
        auto backup = autosave_path_for(doc);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(backup, ec)) continue;
        std::error_code be, de;
        auto bt = std::filesystem::last_write_time(backup, be);
        auto dt = std::filesystem::last_write_time(doc, de);
        // Skipped only when both times are known and the backup is strictly older. Equal times
        // keep it, and so does a document that has been deleted, whose backup may be all that is
        // left.
        if (!be && !de && bt < dt) continue;  // saved after the backup was written
        add(backup, doc);
    }
    // Backups with equal times stay in the order they were added, untitled ones first.
    std::stable_sort(out.begin(), out.end(), [](const Timed& a, const Timed& b) { return a.time > b.time; });
    std::vector<RecoveryCandidate> result;
    for (auto& t : out) result.push_back(std::move(t.candidate));
    return result;
}

std::filesystem::path autosave_index_dir(const std::filesystem::path& autosave_folder) {
    return autosave_folder / "documents";
}

std::filesystem::path autosave_index_entry(const std::filesystem::path& autosave_folder,
                                           const std::filesystem::path& document) {
    // The hash takes the path bytes as given, so "a/b" and "a//b" have separate entries, and a
    // relative path is not resolved first.
    return autosave_index_dir(autosave_folder) / ("doc-" + stable_hash_text(document.native()));
}

std::vector<std::filesystem::path> indexed_autosave_documents(const std::filesystem::path& autosave_folder) {
    // A path is short; anything longer is not an entry of ours.
    constexpr std::uint64_t kEntryLimit = 64 * 1024;
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(autosave_index_dir(autosave_folder), ec), end;
    if (ec) return {};
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (it->path().filename().native().starts_with("doc-")) entries.push_back(it->path());
    }
    // Folder order is unspecified; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    std::vector<std::filesystem::path> out;
    for (const auto& entry : entries) {
        auto text = read_file_bounded(entry, kEntryLimit);
        if (!text || text->empty()) continue;
        // The whole content is the path, so a trailing newline in an entry would become part of
        // the file name.
        std::filesystem::path document(*text);
        std::error_code fe;
        // An entry whose backup is gone is left out of the result but stays on disk.
        if (std::filesystem::exists(autosave_path_for(document), fe)) out.push_back(std::move(document));
    }
    return out;
}

bool same_path_lexically(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Component comparison: repeated separators do not matter.
    auto ia = a.begin(), ib = b.begin();
    // A trailing separator yields an empty last component, so skipping these makes "a/b/" equal
    // "a/b". "." and ".." are compared as ordinary components.
    auto skip_empty = [](std::filesystem::path::iterator& it, const std::filesystem::path& p) {
        while (it != p.end() && it->empty()) ++it;
    };
    for (;;) {
        skip_empty(ia, a);
        skip_empty(ib, b);
        // Equal only if both paths run out together; "a/b" against "a/b/c" ends here as different.
        if (ia == a.end() || ib == b.end()) return ia == a.end() && ib == b.end();
        if (*ia != *ib) return false;
        ++ia;
        ++ib;
    }
}

std::optional<DiskStamp> disk_stamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Seconds are widened to 64 bits before multiplying, so the product is not computed in a
    // narrower type.
    const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return DiskStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// The lexical test comes first because it needs no disk access and also works for paths that do
// not exist. Past it, a path that cannot be resolved makes the two unequal.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (same_path_lexically(a, b)) return true;
    std::error_code ea, eb;
    auto ca = std::filesystem::canonical(a, ea);
    auto cb = std::filesystem::canonical(b, eb);
    if (ea || eb) return false;
    return same_path_lexically(ca, cb);
}

bool ascii_equal_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, whatever the locale; bytes of non-ASCII characters must match
        // exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace cad

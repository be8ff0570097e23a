/*
 * Splits path text into views of its components, drops or resolves the special ones, and joins
 * what is left with "/". A rooted stored path is normalised alone; any other has its components
 * appended to those of the base, whose root then decides whether the result is absolute. The views
 * point into the caller's text, so that text must outlive the split parts.
 */
#include "document/relative_paths.h"

#include <string>
#include <vector>

namespace cad {

namespace {

// A path split into its root and components; empty and "." components are dropped here.
struct PathParts {
    bool rooted = false;
    std::vector<std::string_view> components;
};

void split_into(std::string_view text, std::string_view separators, PathParts& parts) {
    std::size_t start = 0;
    // The bound includes the end so that text after the last separator is read too; for "a/" that
    // is one empty piece, dropped below.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view component = text.substr(start, end - start);
        if (!component.empty() && component != ".") parts.components.push_back(component);
        start = end + 1;
    }
}

PathParts split_path(std::string_view text, std::string_view separators) {
    PathParts parts;
    parts.rooted = !text.empty() && separators.find(text.front()) != std::string_view::npos;
    split_into(text, separators, parts);
    return parts;
}

constexpr std::string_view kStoredSeparators = "/\\";
constexpr std::string_view kNativeSeparators = "/";

std::filesystem::path normalized(const PathParts& parts) {
    std::vector<std::string_view> kept;
    kept.reserve(parts.components.size());
    for (const std::string_view component : parts.components) {
        if (component != "..") {
            // Only a real name is removed, never a kept "..", so "../../x" keeps both. "a/../../b"
            // becomes "../b", while "/a/../../b" becomes "/b".
            kept.push_back(component);
        } else if (!kept.empty() && kept.back() != "..") {
            kept.pop_back();
        } else if (!parts.rooted) {
            // Nothing goes above the root; a relative path keeps its leading "..".
            kept.push_back(component);
        }
    }
    std::string out = parts.rooted ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return std::filesystem::path(std::move(out));
}

}  // namespace

std::filesystem::path resolve_relative_path(std::string_view stored, const std::filesystem::path& base) {
    PathParts parts = split_path(stored, kStoredSeparators);
    if (parts.rooted) return normalized(parts);
    PathParts joined = split_path(base.native(), kNativeSeparators);
    // With base "/work/asm", the stored "..\lib\a.step" gives work, asm, .., lib, a.step, and so
    // "/work/lib/a.step".
    joined.components.insert(joined.components.end(), parts.components.begin(), parts.components.end());
    return normalized(joined);
}

std::filesystem::path normalize_path_lexically(std::string_view path) {
    return normalized(split_path(path, kStoredSeparators));
}

}  // namespace cad

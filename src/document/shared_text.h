#pragma once
// An immutable text shared between copies. A part can embed a whole STEP file in one feature,
// and the undo history keeps up to 128 copies of the part: copying such a text into every copy
// would cost gigabytes. The text never changes once made, so copies may share it; giving a
// feature a different text replaces the whole value and leaves every other copy untouched.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace cad {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}

    const std::string& str() const { return text_ ? *text_ : empty_text(); }
    std::string_view view() const { return str(); }
    operator std::string_view() const { return view(); }

    std::size_t size() const { return text_ ? text_->size() : 0; }
    bool empty() const { return size() == 0; }

    // Whether two values share one stored text (copies of one value always do).
    bool shares_storage_with(const SharedText& other) const { return text_ == other.text_; }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a.text_ == b.text_ || a.view() == b.view();
    }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.view() == std::string_view(b); }

private:
    static const std::string& empty_text() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};

}  // namespace cad

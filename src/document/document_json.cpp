#include "document/document_json.h"

#include <string>

namespace cad::json {

namespace {

constexpr const auto& document_fields() { return description_of<Document>.fields; }

std::string history_refusal(const FeatureNode& first) {
    return "feature definitions cannot be written by this build (first feature: " + std::string(feature_kind_name(first.def)) +
           ")";
}

}  // namespace

bool Codec<std::vector<FeatureNode>, HistoryWithoutDefinitions>::write(PrettyJsonWriter& w,
                                                                       const std::vector<FeatureNode>& v) {
    if (!v.empty()) return w.fail(history_refusal(v.front()));
    PrettyJsonWriter::Container c;
    if (!w.open_array(c)) return false;
    w.close(c);
    return true;
}

bool Codec<std::vector<FeatureNode>, HistoryWithoutDefinitions>::value(const std::vector<FeatureNode>& v,
                                                                       JsonValue& out, ValueContext& cx) {
    if (!v.empty()) return cx.fail(history_refusal(v.front()));
    out = JsonValue::array();
    return true;
}

bool Codec<std::vector<FeatureNode>, HistoryWithoutDefinitions>::read(JsonReader& r, std::vector<FeatureNode>& v) {
    v.clear();
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c != '[') return r.invalid_type("a sequence");
    if (!r.enter()) return false;
    r.bump();
    bool first = true, has = false;
    bool ok = r.seq_has_next(first, has);
    r.leave();
    if (!ok) return false;
    if (has) return r.fail_at_next("feature definitions cannot be read by this build");
    return r.end_seq();
}

bool Codec<Document, Auto>::write(PrettyJsonWriter& w, const Document& v) {
    return detail::write_fields(w, v, document_fields(), detail::Owner{"Document", {}});
}

bool Codec<Document, Auto>::value(const Document& v, JsonValue& out, ValueContext& cx) {
    return nested_value(cx, [&] { return detail::value_fields(v, document_fields(), out, cx); });
}

bool Codec<Document, Auto>::read(JsonReader& r, Document& v) {
    return detail::read_fields(r, v, document_fields(), detail::Owner{"Document", {}});
}

}  // namespace cad::json

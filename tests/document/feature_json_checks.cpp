/*
 * Writes feature definitions as JSON text and reads them back for the tests, recording a test
 * failure when a conversion goes the wrong way. The checks are EXPECTs, so after a failure a
 * helper returns an empty string or a default definition and the calling test runs on. Key and
 * member lookups go through the written text and an ordered JSON type, which keeps the file order
 * that the tests compare.
 */
#include "feature_json_checks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/document_json.h"
#include "document/feature_json.h"
#include "feature_samples.h"
#include "geometry/reference_json.h"
#include "json/io.h"

namespace cad::test {

Revolve revolve_of(SketchId sketch, Vec2 axis_dir, double angle) {
    return with<Revolve>([&](auto& k) { k.sketch = sketch, k.axis_dir = axis_dir, k.angle = angle; });
}

std::string text_of(const FeatureDef& def) {
    auto text = json::to_pretty_text(def);
    EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().message);
    return text.value_or("");
}

FeatureDef read_def(std::string_view text) {
    auto def = json::parse_text<FeatureDef>(text);
    EXPECT_TRUE(def.has_value()) << text << "\n" << (def ? "" : def.error().to_string());
    return def.value_or(FeatureDef{});
}

std::string read_error(std::string_view text) {
    auto def = json::parse_text<FeatureDef>(text);
    EXPECT_FALSE(def.has_value()) << text;
    return def ? "" : def.error().message;
}

std::vector<std::string> member_keys(const FeatureDef& def) {
    auto doc = nlohmann::ordered_json::parse(text_of(def));
    std::vector<std::string> keys;
    // The outer object's one key is the kind name, so begin() is that kind's member object.
    for (auto& [k, v] : doc.begin().value().items()) keys.push_back(k);
    return keys;
}

std::string member_json(const FeatureDef& def, std::string_view key) {
    auto doc = nlohmann::ordered_json::parse(text_of(def));
    return doc.begin().value()[std::string(key)].dump();
}

json::JsonValue parsed_json(std::string_view text) { return nlohmann::json::parse(text); }

std::string id_text(const FeatureId& id) { return "\"" + id.to_string() + "\""; }
std::string ref_text(const GeometryRef& ref) { return json::to_pretty_text(ref).value(); }

}  // namespace cad::test

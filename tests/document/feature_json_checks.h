#pragma once
// Helpers of the feature file-form tests (feature_json_test.cpp, feature_json_read_test.cpp):
// a definition's text, reading one back or its error, and the member keys a kind writes. Compiled
// once in feature_json_checks.cpp.

#include <string>
#include <string_view>
#include <vector>

#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "json/value_fwd.h"

namespace cad::test {

Revolve revolve_of(SketchId sketch, Vec2 axis_dir, double angle);
// The definition's pretty text (a test failure when it cannot be written).
std::string text_of(const FeatureDef& def);
// The definition a text holds (a test failure when it cannot be read).
FeatureDef read_def(std::string_view text);
// The error message of reading a text that must not read (a test failure when it reads).
std::string read_error(std::string_view text);
// The keys of the kind's member object, in file order.
std::vector<std::string> member_keys(const FeatureDef& def);
// One member of the kind's member object as compact text, its own members in file order.
std::string member_json(const FeatureDef& def, std::string_view key);
// A text read by the JSON library alone, to hold the value twin against.
json::JsonValue parsed_json(std::string_view text);
std::string id_text(const FeatureId& id);
std::string ref_text(const GeometryRef& ref);

}  // namespace cad::test

#pragma once
// What the end-to-end runs through the test mode share: a verb that must succeed, the part as
// the program saves it, and values in their file form for failure messages that can be read.

#include <gtest/gtest.h>

#include <string>

#include "document/document.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "json/value.h"
#include "qa_run.h"

namespace cad::test {

// Runs a verb that must succeed.
inline Json ok(QaRun& qa, const std::string& verb, Json args = Json::object()) {
    const std::string asked = verb + " " + args.dump();
    Json answer = qa.call(verb, std::move(args));
    EXPECT_EQ(answer["ok"], true) << asked << ": " << answer.dump(2);
    return answer;
}

// Saves the part where the program keeps it and reads the file back.
inline Document saved_part(QaRun& qa) {
    const Json saved = ok(qa, "save");
    EXPECT_TRUE(saved["file_path"].is_string()) << saved.dump(2);
    if (!saved["file_path"].is_string()) return {};
    auto part = load_part_file(saved["file_path"].get<std::string>());
    EXPECT_TRUE(part) << part.error().to_string();
    return part ? std::move(*part) : Document{};
}

template <class T>
std::string file_text(const T& value) {
    auto json = json::to_value(value);
    return json ? json::to_compact_text(*json) : std::string("(no file form)");
}

}  // namespace cad::test

#pragma once
// The Khronos glTF validator (tools/gltf_validator, installed by scripts/setup) run on one GLB
// file, for the tests of what the program writes. Where it is not installed the check is skipped,
// except under CI, where that means the install step broke.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace cad::test {

// Why the validator cannot run here (empty when it can): a test that gets a reason skips with it.
// Under CI a missing validator fails the calling test instead.
std::string gltf_validator_missing();

// The validator's report on the file ({"errors": n, "warnings": n, "messages": [...]}), its exit
// code checked against `exit_code` (0: no errors, 1: errors found).
nlohmann::json gltf_validation(const std::filesystem::path& file, int exit_code = 0);

}  // namespace cad::test

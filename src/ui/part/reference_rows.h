#pragma once
// The "Skip instances" row of the Linear and Circular Pattern pages: the instance numbers a
// pattern leaves out, typed as one line ("2 4,,7"). The typed text lives between frames beside
// the toolkit's context, so a half-typed or wrong entry survives until it reads, and a list
// changed elsewhere (an undo) shows again as its numbers. UI thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"

namespace cad::ui {

class UiContext;

// The numbers in decimal joined by ", ".
std::string join_instance_numbers(std::span<const std::uint32_t> numbers);
// The text the row shows this frame: the kept one while it reads as `skipped` or does not read
// at all, else `skipped` written out.
std::string kept_skip_text(const std::optional<std::string>& kept, std::span<const std::uint32_t> skipped);
// The row and, while its text does not read, the reason under it. True when it replaced the list.
bool skip_instances_field(UiContext& ctx, const FeatureId& feature, std::uint32_t count,
                          std::vector<std::uint32_t>& skipped);

}  // namespace cad::ui

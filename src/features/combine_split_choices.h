#pragma once
// The choices of combining bodies and splitting one: the combine's operation, target and tool
// bodies, the split's body and offset standard plane, the clean-up against the bodies a rebuild
// left, the requests they make, and whether a combine would leave any material. Plain values
// and functions; the check runs the kernel's Booleans on borrowed shapes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "document/rebuild_outcome.h"

namespace cad {

struct Document;
class GeometryKernel;

// What is chosen, kept between openings of the window that edits it.
struct CombineChoices {
    std::vector<BodyId> tools;  // in the order they were ticked
    std::optional<BodyId> target;
    CombineOp op = CombineOp::Add;
    friend bool operator==(const CombineChoices&, const CombineChoices&) = default;
};

struct SplitChoices {
    double offset_mm = 0.0;
    std::optional<BodyId> target;
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 XZ: the standard planes in their file order
    friend bool operator==(const SplitChoices&, const SplitChoices&) = default;
};

// One body offered, in the part's body order.
struct BodyChoice {
    BodyId id;
    std::string name;
    std::string made_by{};  // the feature whose body it is, empty when the history has none
    friend bool operator==(const BodyChoice&, const BodyChoice&) = default;
};

struct CombineRequest {
    CombineOp op = CombineOp::Add;
    BodyId target;
    std::vector<BodyId> tools;
    friend bool operator==(const CombineRequest&, const CombineRequest&) = default;
};

struct SplitRequest {
    BodyId body;
    PlaneRef plane;  // an offset of a standard plane
    friend bool operator==(const SplitRequest&, const SplitRequest&) = default;
};

// The line of the body list: "Body1  (Extrude1)", the feature the body comes from beside its
// name (an identifier would tell the user nothing); the name alone when no feature is known.
std::string combine_body_row_text(const BodyChoice& body);
// Drops from the choices what names a body that is gone: a missing target is cleared and missing
// tools leave the list (the others keep their order). The target never stays among the tools: a
// body combined with itself has nothing to combine.
void prune_combine_state(CombineChoices& state, const std::vector<BodyChoice>& bodies);
// A body becomes the target and leaves the tools.
void choose_combine_target(CombineChoices& state, const BodyId& body);
// Ticking a tool appends it (the target cannot be ticked); unticking removes every occurrence.
void set_combine_tool(CombineChoices& state, const BodyId& body, bool ticked);
// The combine the state asks for, when it has a target and at least one tool besides it.
std::optional<CombineRequest> combine_request_of(const CombineChoices& state);
// The split the state asks for, when it has a body: the chosen standard plane offset by the offset.
std::optional<SplitRequest> split_request_of(const SplitChoices& state);

// The bodies of a rebuild, each once, named as the rest of the program names them.
std::vector<BodyChoice> combine_body_choices(const Document& part, std::span<const BodyEntry> bodies);

// Why the combine must not be added, or none: a body that is gone, a boolean the kernel refuses,
// or a result with no material left. The rebuild's bodies are combined on the kernel first
// so that neither a failed nor an empty body reaches the history. The kernel without geometry
// cannot tell, so it refuses nothing.
std::optional<std::string> combine_result_problem(GeometryKernel& kernel, std::span<const BodyEntry> bodies,
                                                  const CombineRequest& request);

// Why the split must not be added, or none: a body that is gone, or a plane that misses it (the
// offset outside the body's extent along the plane's normal, which the text names, so that the
// user sees where a split would land). Taken from the body's exact box, which for a standard
// plane is exact. The kernel without geometry cannot tell, so it refuses nothing.
std::optional<std::string> split_result_problem(GeometryKernel& kernel, std::span<const BodyEntry> bodies,
                                                const SplitChoices& choices);

}  // namespace cad

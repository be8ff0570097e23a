#include "document/assembly_doc_json.h"

#include "cad_core/fatal.h"
#include "json/io.h"

// The assembly document's file writer and the entry points over whole documents and mate
// records. The writer, the value writer and the reader of the whole document are each a large
// instantiation of the generic codec, so the other two have translation units of their own
// (assembly_doc_json_value.cpp, assembly_doc_json_read.cpp).

namespace cad::json {

bool Codec<AssemblyDoc, Auto>::write(PrettyJsonWriter& w, const AssemblyDoc& v) {
    return detail::write_fields(w, v, description_of<AssemblyDoc>.fields, detail::Owner{"AssemblyDoc", {}});
}

}  // namespace cad::json

namespace cad {

std::expected<json::JsonValue, json::JsonWriteError> assembly_to_value(const AssemblyDoc& document) {
    return json::to_value(document);
}

JsonConversion mate_entity_kind_to_json(MateEntityKind kind) { return json::to_value(kind); }
JsonConversion entity_ref_to_json(const EntityRef& ref) { return json::to_value(ref); }
JsonConversion mate_kind_to_json(const MateKind& kind) { return json::to_value(kind); }
JsonConversion slot_mode_to_json(const SlotMode& mode) { return json::to_value(mode); }
JsonConversion slot_def_to_json(const SlotDef& slot) { return json::to_value(slot); }
JsonConversion mate_alignment_to_json(MateAlignment alignment) { return json::to_value(alignment); }
JsonConversion mate_record_to_json(const MateDef& mate) { return json::to_value(mate); }
JsonConversion gear_reference_to_json(const GearReference& reference) { return json::to_value(reference); }
JsonConversion rack_pinion_reference_to_json(const RackPinionReference& reference) { return json::to_value(reference); }
JsonConversion screw_reference_to_json(const ScrewReference& reference) { return json::to_value(reference); }
JsonConversion hinge_reference_to_json(const HingeReference& reference) { return json::to_value(reference); }
JsonConversion hinge_reference_to_json(const RotationLock& lock) { return json::to_value(lock); }
JsonConversion transform_to_json(const Transform& transform) { return json::to_value(transform); }
JsonConversion component_pattern_to_json(const ComponentPattern& pattern) { return json::to_value(pattern); }
JsonConversion component_instance_to_json(const ComponentInstance& component) { return json::to_value(component); }
JsonConversion exploded_view_to_json(const ExplodedView& view) { return json::to_value(view); }
JsonConversion assembly_display_state_to_json(const AssemblyDisplayState& state) { return json::to_value(state); }
JsonConversion assembly_configuration_to_json(const AssemblyConfiguration& configuration) {
    return json::to_value(configuration);
}

}  // namespace cad

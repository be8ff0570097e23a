#pragma once
// The exchange entries of the File menu: STL, GLB and STEP export of the active model, STEP import
// as a feature of the part, and the conversion of another system's (or a STEP) file into native
// documents. Every outcome is one text on the status line; a cancelled dialog changes nothing.
// UI thread: the dialogs, the tessellation and the writes block the frame.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// Something to export as STL: a visible body with a display mesh of at least one triangle and a
// rebuild that left no messages; in an assembly, a shown component's mesh.
bool has_exportable_bodies(const DocumentSession& session);

// "Coarse", "Normal" or "Fine" for the STL quality byte of the state (0, 1, 2).
std::string_view stl_quality_label(std::uint8_t quality);

// Export STL: "Nothing to export" while nothing is exportable, else the save dialog ("STL"),
// then write_stl_export.
void cmd_export_stl(AppState& app);
// Writes the visible bodies of the active part, or in assembly mode the shown components at
// their placements, in the state's STL format and quality: "Exported {path} ({n} triangles,
// {binary|ASCII}, {quality})", "Nothing to export" or "STL export failed: {error}". A body the
// kernel cannot tessellate again is written with its display mesh. A path not ending in .stl is
// refused ("STL export failed: STL export requires a .stl filename") and nothing is written.
void write_stl_export(AppState& app, const std::filesystem::path& path);

// Export GLB: "Nothing to export" while nothing is exportable, else the save dialog ("GLB"), then
// write_glb_export.
void cmd_export_glb(AppState& app);
// Writes one binary glTF file: the visible bodies of the active part, each its own node named
// after the body and coloured as the view draws it; in assembly mode every shown component's
// bodies at each placement, the placement in the node (baked into the positions where it
// mirrors). Bodies are tessellated again at the Normal quality (the display mesh where the kernel
// cannot). "Exported {path} ({n} triangles)", "Nothing to export" or "GLB export failed: {error}";
// a path not ending in .glb is refused the same way and nothing is written.
void write_glb_export(AppState& app, const std::filesystem::path& path);

// Export STEP: the refusals of write_step_export, the save dialog ("STEP"), then the write.
void cmd_export_step(AppState& app);
// Writes every body of the active part's last rebuild, hidden ones included, with its name and
// colour: "Exported {path}", "Fix the equation errors and rebuild before exporting geometry",
// "Nothing to export" or "STEP export failed: {error}"; a path not ending in .step or .stp is
// refused the same way.
void write_step_export(PartContext context, const std::filesystem::path& path);

// Export STEP Assembly: the refusals of write_step_assembly_export, the save dialog ("STEP
// Assembly Manifest"), then the write.
void cmd_export_step_assembly(AppState& app);
// Writes the shown components of the active assembly as one STEP file per distinct part beside a
// JSON manifest of their placements (assembly_step_components): "Exported {path} ({n}
// components, {k} part files)" (singular for one), "Available in Assembly mode only", "Nothing to export" or "STEP
// assembly export failed: {error}"; a path not ending in .json is refused the same way.
void write_step_assembly_export(AppState& app, const std::filesystem::path& path);
// Why a STEP assembly export cannot run now, or none.
std::optional<std::string_view> step_assembly_export_refusal(const DocumentSession& session);

// Import STEP Assembly: the open dialog ("STEP Assembly Manifest"), then import_step_assembly_file.
void cmd_import_step_assembly(AppState& app);
// Converts the manifest and its part files into native parts and an assembly beside it
// (convert_step_manifest, on a thread of its own with a window: conversion_job.h) and opens the
// assembly; the status line ends as the conversion's summary, or "STEP assembly import failed:
// {error}".
void import_step_assembly_file(AppState& app, const std::filesystem::path& manifest);

// Import STEP: the open dialog ("STEP"), then one undo step "add feature" adding an imported
// body "Import{n}" labelled with the file's stem (read by the rebuild): "Importing {path}". From
// an assembly or a drawing the body goes into a new part tab (New Part), never the tab's hidden part.
void cmd_import_step(AppState& app);

// Import SolidWorks: the open dialog ("SolidWorks / STEP"), then import_solidworks_file.
void cmd_import_solidworks(AppState& app);
// Converts the file into native documents beside it (as import_step_assembly_file runs its
// conversion) and opens what was written (the assembly when one was made); the status line ends
// as the conversion's summary, or "SolidWorks import failed: {error}".
void import_solidworks_file(AppState& app, const std::filesystem::path& source);

}  // namespace cad::ui

#pragma once
// A drawing written to a file as the program saves it, for the tests that need one on disk: the
// file text prepare_drawing_for_save makes, through the atomic writer. The program's own save
// also asks, just before the rename, whether the file may be replaced (save_drawing_counted).

#include <expected>
#include <filesystem>

#include "file_io/drawing_file.h"
#include "platform/atomic_file.h"

namespace cad {

inline std::expected<void, CadError> save_drawing_file(const DrawingDocument& drawing,
                                                       const std::filesystem::path& target) {
    auto text = prepare_drawing_for_save(drawing, target);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, target);
}

}  // namespace cad

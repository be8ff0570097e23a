// The interface settings file: whatever it holds, loading gives settings, and settings saved and
// loaded again are the same settings.

#include "fuzz_support.h"
#include "ui/state/ui_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = cad::fuzz::scratch_file("ui-settings.json", cad::fuzz::as_text(data, size));
    const cad::ui::UiSettings settings = cad::ui::load_ui_settings(path);
    const auto saved = cad::fuzz::scratch_folder() / "saved" / "ui-settings.json";
    KORVEX_FUZZ_CHECK(cad::ui::save_ui_settings(saved, settings).has_value());
    KORVEX_FUZZ_CHECK(cad::ui::load_ui_settings(saved) == settings);
    return settings == cad::ui::UiSettings{} ? -1 : 0;
}

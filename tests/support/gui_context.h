#pragma once
// The GUI toolkit's context for one test that renders draw data without a window (the offscreen
// capture): made current on construction with its font atlas built, destroyed with the object.
// The atlas carries texture id 7, which the capture maps to its own copy of the atlas. Header
// only, so the support library itself needs no toolkit; include it only from test programs that
// link one.

#include <imgui.h>

#include <cstdint>

namespace cad::test {

class GuiContext {
public:
    GuiContext(float width, float height) {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {width, height};
        io.DeltaTime = 1.0f / 60;
        io.IniFilename = nullptr;
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(7)));
    }
    ~GuiContext() { ImGui::DestroyContext(ctx_); }
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

private:
    ImGuiContext* ctx_;
};

}  // namespace cad::test

// The sketch context toolbar's labels, by their fixed codes.
#include "ui/sketch/core/sketch_pointer_services.h"

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

// Pins the exact text that each listed toolbar item maps to. The lookup needs only the enum value,
// so there is no app state or frame here; a deliberate change of wording has to be made in these
// strings too.
TEST(ContextToolbarItemLabel, Codes) {
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::MakeHorizontal), "Make Horizontal");
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::MakeOnLine), "Make On Line");
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::MakeSymmetric), "Make Symmetric");
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::Fix), "Fix");
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::SmartDimension), "Smart Dimension");
    EXPECT_EQ(context_toolbar_item_label(ContextToolbarItem::ExitSketch), "Exit Sketch");
}

}  // namespace
}  // namespace cad::ui

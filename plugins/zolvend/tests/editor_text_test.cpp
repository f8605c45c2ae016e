// The Zolvend's editor shows one text: the oversampling menu's entry. Every entry fits the
// menu's box in the layer's font.
#include "sd_editor.h"
#include "testing/text_fit.h"
#include "zolvend_test_support.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(ZolvendEditorText, EveryMenuEntryFitsTheMenu)
{
    unsetenv(kOffscreenVariable);
    auto fx = zolvendtest::makeZolvend();
    auto* gui = static_cast<zolvend::SDEditor*>(fx->getEditor());
    ASSERT_TRUE(gui->open(nullptr));
    const auto shown = guitest::shownTexts(*gui->getFrame(), [](const CView*) { return false; });
    // "2x", "4x", "8x"; the menu shows one of them.
    ASSERT_EQ(shown.size(), 3u);
    for (const guitest::ShownText& t : shown)
        EXPECT_LE(t.needed, t.room()) << "'" << t.text << "'";
    gui->close();
}

} // namespace

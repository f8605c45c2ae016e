// For editor tests: the texts an editor's labels show and its lists offer, with the room each
// takes in the layer's font, to check that they fit their boxes.
#pragma once

#include "option_menu.h"
#include "text_metrics.h"
#include "view_container.h"

#include <string>
#include <vector>

namespace guitest {

// One text as a label or list draws it.
struct ShownText {
    const CTextLabel* view = nullptr;
    std::string text;
    // Pixels the text takes in its box: its width, and the inset on the side it is aligned to.
    int needed = 0;
    int room() const { return view->getViewSize().width(); }
};

inline ShownText shownText(const CTextLabel* view, const char* text)
{
    const int inset = view->getHoriAlign() == kCenterText ? 0 : kTextInset;
    return {view, text, textWidth(text) + inset};
}

// What the container's labels show now and every entry of its lists, except in the views
// skip(view) names (those whose texts come from the user, such as file names, are clipped).
template <typename Skip> std::vector<ShownText> shownTexts(const CViewContainer& container, Skip skip)
{
    std::vector<ShownText> out;
    for (long i = 0; i < container.getNbViews(); ++i) {
        const CView* view = container.getView(i);
        if (skip(view))
            continue;
        if (const auto* list = dynamic_cast<const COptionMenu*>(view)) {
            for (long e = 0; e < list->getNbEntries(); ++e)
                out.push_back(shownText(list, list->entryText(e)));
        } else if (const auto* label = dynamic_cast<const CTextLabel*>(view)) {
            out.push_back(shownText(label, label->getText()));
        }
    }
    return out;
}

} // namespace guitest

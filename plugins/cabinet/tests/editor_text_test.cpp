// Every text the cabinet's editor shows fits its box in the layer's font: each value label at
// the ends of its parameter's range and at values between, at the rates hosts run, and every
// entry of the latency list. File and folder names come from the user and are clipped.
#include "editor_fixture.h"
#include "testing/text_fit.h"

#include <map>

namespace drelk_test {
namespace {

using namespace drelk;

// The parameters whose texts the labels show: first index and count.
struct Family {
    int first, count;
};
constexpr Family kLabelled[] = {
    {kPhase, 6}, {kVolume, 6}, {kPan, 6},   {kFreqHp, 6},  {kFreqLp, 6},
    {kDelay, 6}, {kOutput, 1}, {kOnOff, 1}, {kChannelCab, 6}, {kLatency, 1},
};
// Both ends, just inside them, the switching points and the knobs' usual places.
constexpr float kValues[] = {0.0f, 0.001f, 0.1f, 0.25f, 0.37f, 0.5f, 0.501f, 0.75f, 0.9f, 0.999f, 1.0f};
constexpr float kRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

using EditorText = EditorTest;

TEST_F(EditorText, EveryValueTextFitsItsLabel)
{
    // The widest text each view showed, by the view's place (views are new at each open).
    std::map<std::pair<int, int>, guitest::ShownText> widest;
    std::map<std::pair<int, int>, std::string> texts;
    auto look = [&] {
        auto userText = [&](const CView* v) {
            for (int k = 0; k < 6; ++k)
                if (v == gui()->folderLabelOf(k) || v == gui()->fileListOf(k))
                    return true;
            return false;
        };
        for (const guitest::ShownText& t : guitest::shownTexts(*gui()->getFrame(), userText)) {
            const CRect& box = t.view->getViewSize();
            const auto place = std::make_pair(box.left, box.top);
            texts[place] += " '" + t.text + "'";
            if (!widest.count(place) || t.needed > widest[place].needed)
                widest[place] = t;
        }
    };
    for (float rate : kRates) {
        fx->setSampleRate(rate);
        openEditor();
        look(); // the program's own values
        for (float v : kValues) {
            for (const Family& f : kLabelled)
                for (int i = f.first; i < f.first + f.count; ++i)
                    fx->setParameter(i, v);
            dispatch(effEditIdle);
            look();
        }
        // Seven labels in each slot, three in the top bar, and the latency list.
        EXPECT_GT(widest.size(), 40u);
        for (const auto& [place, t] : widest)
            EXPECT_LE(t.needed, t.room()) << "'" << t.text << "' at " << place.first << "," << place.second
                                          << " at " << rate << " Hz; all shown:" << texts[place];
        dispatch(effEditClose);
        if (HasFailure())
            return;
        widest.clear();
        texts.clear();
    }
}

} // namespace
} // namespace drelk_test

/*
 * Keeps the frame pointer that open publishes and close withdraws, drives the frame from idle, and
 * carries parameter updates that could not take the editor lock over to the editor's thread.
 * deferParameter sets one bit per index in an array of atomic words; applyDeferredParameters, run
 * first in each idle, empties each word in one exchange and calls setParameter with the effect's
 * current value for every bit set. beginEdit and endEdit reach the effect only for indices within
 * its parameter count.
 */
#include "gui_editor.h"

#include <chrono>

#if defined(_WIN32)
#include <ole2.h>
#include <windows.h>
#endif

VstInt32 AEffGUIEditor::knobMode = kLinearMode;

namespace {

uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner), ticks(tickCount())
{
#if defined(_WIN32)
    // Undone only when it succeeded, and only on this thread: a failed start (the thread
    // already uses another COM mode) must not tear down the host's COM.
    const HRESULT started = OleInitialize(nullptr);
    oleStarted = SUCCEEDED(started);
    oleThread = GetCurrentThreadId();
#endif
}

AEffGUIEditor::~AEffGUIEditor()
{
#if defined(_WIN32)
    if (oleStarted && GetCurrentThreadId() == oleThread)
        OleUninitialize();
#endif
}

bool AEffGUIEditor::open(void* parentWindow)
{
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::close()
{
    CFrame* closing;
    {
        EditorLock guard = lockControls();
        // The frame is withdrawn under the lock, so a thread holding the lock never touches a
        // frame being deleted; the delete runs after the lock is released.
        closing = frame;
        frame = nullptr;
    }
    delete closing;
}

void AEffGUIEditor::idle()
{
    applyDeferredParameters();
    if (frame)
        frame->idle();
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode)
{
    knobMode = mode;
    return true;
}

bool AEffGUIEditor::onWheel(float distance)
{
    (void)distance;
    return false;
}

void AEffGUIEditor::setParameter(VstInt32, float) {}

namespace {

// Controls whose tag is no host parameter (internal commands) make no edit marks.
AudioEffectX* hostParameterOwner(AudioEffect* effect, VstInt32 index)
{
    auto* fx = dynamic_cast<AudioEffectX*>(effect);
    return fx && index >= 0 && index < fx->getAeffect()->numParams ? fx : nullptr;
}

} // namespace

void AEffGUIEditor::beginEdit(VstInt32 index)
{
    if (AudioEffectX* fx = hostParameterOwner(effect, index))
        fx->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index)
{
    if (AudioEffectX* fx = hostParameterOwner(effect, index))
        fx->endEdit(index);
}

void AEffGUIEditor::deferParameter(VstInt32 index)
{
    if (index < 0 || index >= kMaxDeferredParameters)
        return;
    // Example: index 37 sets bit 5 of word 1.
    deferred[index / 32].fetch_or(1u << (index % 32), std::memory_order_acq_rel);
}

void AEffGUIEditor::applyDeferredParameters()
{
    if (!effect)
        return;
    for (int word = 0; word < kDeferWords; ++word) {
        // The exchange reads and clears the word in one step, so a bit another thread sets
        // meanwhile is kept for the next idle rather than lost.
        uint32_t bits = deferred[word].exchange(0, std::memory_order_acq_rel);
        for (int bit = 0; bits; ++bit, bits >>= 1)
            if (bits & 1u) {
                const VstInt32 index = word * 32 + bit;
                // The value is read now, so several deferrals of one index give one update with
                // the latest value.
                setParameter(index, effect->getParameter(index));
            }
    }
}

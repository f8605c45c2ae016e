// How the head tells its editor that a parameter changed. The editor ignores the value and
// shows what getParameter returns, so its controls always show what the plug-in stored.
#pragma once

#include "audioeffect.h"

namespace head {

// Called at the end of every setParameter while an editor object exists.
void updateEditorParameter(AEffEditor* editor, VstInt32 index, float value);

} // namespace head

/*
 * Forwards a parameter change to the editor's setParameter when an editor exists.
 */
#include "editor_update.h"

#include "gui_editor.h"

namespace head {

void updateEditorParameter(AEffEditor* editor, VstInt32 index, float value)
{
    if (editor)
        static_cast<AEffGUIEditor*>(editor)->setParameter(index, value);
}

} // namespace head

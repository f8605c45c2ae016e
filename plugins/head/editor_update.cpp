#include "editor_update.h"

namespace head {

// Until the skinned editor exists, the editor object has no controls to update.
void updateEditorParameter(AEffEditor*, VstInt32, float) {}

} // namespace head

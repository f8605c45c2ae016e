/*
 * Reports whether a window's owning process is this one; a null window yields false.
 */
#if defined(_WIN32)

#include "win32_compat.h"

namespace mirox_os {

bool windowOfThisProcess(HWND window)
{
    if (!window)
        return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

} // namespace mirox_os

#endif

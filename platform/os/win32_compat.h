// The few Windows services the cabinet calls, under their Windows names. The Windows build
// uses the real calls; elsewhere a small portable stand-in keeps the plug-in source unchanged.
#pragma once

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include <cstdint>

typedef void* HWND;
typedef void* HANDLE;
typedef int BOOL;
typedef unsigned int UINT;
typedef std::uint32_t DWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Only the fields the plug-ins read.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// The pattern is a folder followed by "*.wav" (any case). The names come sorted, since a
// directory's own order is arbitrary and a program stores positions in the list.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// No host top-level window is reachable here; the dialog brings its own modality.
inline HWND GetForegroundWindow() { return nullptr; }
inline HWND GetAncestor(HWND window, UINT) { return window; }
inline BOOL EnableWindow(HWND, BOOL) { return FALSE; }

#endif

namespace mirox_os {

// True when the window belongs to this process: a window of another program must never be
// disabled around our dialog.
bool windowOfThisProcess(HWND window);

} // namespace mirox_os

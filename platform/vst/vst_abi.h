// The VST 2.4 binary interface as hosts and plug-ins share it: the plug-in record,
// the calling convention, and the opcode and flag numbers we use. Written from our
// own description of the interface; nothing here is taken from any SDK header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows every entry point and callback uses __cdecl, so host and plug-in agree on who
// removes the arguments; on other targets the platform's default convention applies.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// Overrides in the plug-ins are written with plain int; any other typedef would make
// some of them silently stop overriding.
typedef int VstInt32;
// Pointer-sized, so a dispatcher value or return can carry a pointer; the size is checked below.
typedef std::intptr_t VstIntPtr;

// Declared ahead because the function pointer types below take an AEffect* before the record is
// defined.
struct AEffect;

// The host's callback that the plug-in calls with an AudioMasterOpcodes value; it has the same
// shape as the dispatcher.
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                    VstIntPtr value, void* ptr, float opt);
// The single entry for AEffectOpcodes; what index, value, ptr and opt mean depends on the opcode.
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
// inputs and outputs hold one pointer per channel (numInputs and numOutputs of them), each
// pointing to sampleFrames samples.
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// Fields may not be added, removed, reordered or retyped: the static_asserts below pin each offset
// and the total size.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // the old accumulating entry
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of VstAEffectFlags bits.
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    // Writes its result over outputs, unlike the accumulating process entry.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fixed trailing bytes that bring the record to its checked total size.
    char future[56];
};

// Layout checks: the host reads this record by offset.
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
// Traced for 64 bits: magic takes 0..4, 4 bytes of padding align dispatcher to 8, and four 8-byte
// pointers end at 40.
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
// Five ints run from 40 to 60, then 4 bytes of padding align the pointer-sized resvd1 to 64.
static_assert(offsetof(AEffect, resvd1) == 64, "AEffect layout");
// The two 8-byte reserved fields end at 80.
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == 92, "AEffect layout");
// initialDelay, the two qualities and ioRatio take 80..96, which is already 8-aligned, so object
// needs no padding.
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert(offsetof(AEffect, future) == 136, "AEffect layout");
// future starts at 136 and adds 56 bytes, giving 192.
static_assert(sizeof(AEffect) == 192, "AEffect layout");
#elif UINTPTR_MAX == 0xFFFFFFFFu
// With 4-byte pointers every field is 4 bytes, so there is no padding and each offset is 4 times
// the field's position.
static_assert(offsetof(AEffect, dispatcher) == 4, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 20, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 36, "AEffect layout");
static_assert(offsetof(AEffect, resvd1) == 40, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 48, "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == 60, "AEffect layout");
static_assert(offsetof(AEffect, object) == 64, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 72, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 80, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 84, "AEffect layout");
static_assert(offsetof(AEffect, future) == 88, "AEffect layout");
// 88 plus the 56 future bytes gives 144.
static_assert(sizeof(AEffect) == 144, "AEffect layout");
#endif
// Backs the rule stated above the typedef: a different type would stop int-written overrides from
// matching.
static_assert(std::is_same<VstInt32, int>::value, "overrides are written with int");
static_assert(sizeof(VstInt32) == 4 && sizeof(VstIntPtr) == sizeof(void*), "ABI integer sizes");

// A four-character code with its first character in the highest byte.
constexpr VstInt32 fourCharCode(const char (&code)[5])
{
    // Each character goes through unsigned char so that a byte above 0x7F is not sign-extended
    // into the higher bytes; for example "ABCD" becomes 0x41424344.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

constexpr VstInt32 kEffectMagic = fourCharCode("VstP");
constexpr VstInt32 kVstVersion = 2400;

// Each flag is a single bit; the gaps are bits not used here.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// The values are fixed by the interface and must not be renumbered; gaps are opcodes this code
// does not list.
enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Buffer limits in characters; kVstMaxParamStrLen matches the 8-character cut used for parameter
// display texts.
enum VstStringLimits : VstInt32 {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
};

// The editor rectangle as hosts read it: four 16-bit values, top first.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};
// Four 16-bit fields with no padding make 8 bytes, the size hosts read.
static_assert(sizeof(ERect) == 8, "ERect layout");

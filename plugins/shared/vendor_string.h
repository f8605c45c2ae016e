// The vendor string that the head, cabinet and later amplifiers report: one function for all.
#pragma once

#include "audioeffect.h"
#include "effect_identity.h"

inline bool copyVendorString(char* text)
{
    AudioEffect::vst_strncpy(text, kMiroxVendorName, kVstMaxVendorStrLen);
    return true;
}

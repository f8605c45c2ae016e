// What the host sees of the Ulvren preamplifier.
#pragma once

#include "effect_identity.h"
#include "vst_abi.h"

namespace ulvren {

constexpr const char* kEffectName = "Vardel_Ulvren_Preamp_v1_0";
constexpr VstInt32 kVendorVersion = 1000;
constexpr VstInt32 kUniqueId = fourCharCode("ULVP");
constexpr VstInt32 kNumParams = 12;
constexpr VstInt32 kNumChannels = 2;

constexpr EffectIdentity kIdentity = {kEffectName, kMiroxVendorName, kVendorVersion};

} // namespace ulvren

// What the host sees of the Torvig.
#pragma once

#include "effect_identity.h"
#include "vst_abi.h"

namespace torvig {

constexpr const char* kEffectName = "Vardel_Torvig_v1.01";
constexpr VstInt32 kVendorVersion = 1000;
constexpr VstInt32 kUniqueId = fourCharCode("TVRG");
constexpr VstInt32 kNumParams = 13;
constexpr VstInt32 kNumChannels = 2;

constexpr EffectIdentity kIdentity = {kEffectName, kMiroxVendorName, kVendorVersion};

} // namespace torvig

// What the host sees of the Zolvend.
#pragma once

#include "effect_identity.h"
#include "vst_abi.h"

namespace zolvend {

constexpr const char* kEffectName = "Zolvend_alpha";
constexpr const char* kVendorName = "Dusgard Digital";
constexpr VstInt32 kVendorVersion = 1000;
constexpr VstInt32 kUniqueId = fourCharCode("ZOLV");
constexpr VstInt32 kNumParams = 6;
constexpr VstInt32 kNumChannels = 2;

constexpr EffectIdentity kIdentity = {kEffectName, kVendorName, kVendorVersion};

} // namespace zolvend

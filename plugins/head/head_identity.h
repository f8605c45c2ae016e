// What the host sees of the head: one source, two deliverables that differ only in name.
#pragma once

#include "effect_identity.h"
#include "vst_abi.h"

namespace head {

#if defined(MIROX_HEAD_SSE)
constexpr const char* kEffectName = "Vardel_Pelvo_Head_v2_11_SSE";
#else
constexpr const char* kEffectName = "Vardel_Pelvo_Head_v2_11";
#endif
constexpr VstInt32 kVendorVersion = 2010;
constexpr VstInt32 kUniqueId = fourCharCode("PLVH");
constexpr VstInt32 kNumParams = 15;
constexpr VstInt32 kNumChannels = 2;

constexpr EffectIdentity kIdentity = {kEffectName, kMiroxVendorName, kVendorVersion};

} // namespace head

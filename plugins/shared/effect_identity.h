// The strings and version a plug-in names itself by, as its identity file gives them.
#pragma once

#include "vst_abi.h"

constexpr const char* kMiroxVendorName = "Mirox Plugins";

struct EffectIdentity {
    const char* effectName; // the product string too
    const char* vendorName;
    VstInt32 vendorVersion;
};

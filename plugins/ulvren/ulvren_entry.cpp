// The factory the layer's entry calls: one Ulvren, or null when it cannot be allocated.
#include "ulvren.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) ulvren::Ulvren(audioMaster);
}

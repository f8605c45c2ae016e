// The factory that the layer's entry calls; kept apart so tools and benchmarks can link the
// Torvig beside other plug-ins.
#include "torvig_pelvo.h"

#include <new>

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) torvig::Pelvo(audioMaster);
}

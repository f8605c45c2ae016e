// The factory that the layer's entry calls: one per deliverable, so it stays out of the
// sources that tests and benchmarks link beside other plug-ins.
#include <new>

#include "zolven.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new (std::nothrow) zolvend::Zolven(audioMaster);
}

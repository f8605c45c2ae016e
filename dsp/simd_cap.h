// The widest instruction set the vector paths may choose at run time. MIROX_SIMD ("sse2" or
// "avx2") caps it, so that every path can be tested and timed on a processor that has more;
// unset, or any other value, leaves the best the processor has.
#pragma once

#include <cstdlib>
#include <cstring>

namespace simd {

enum class Cap { Sse2, Avx2, Best };

inline Cap capFrom(const char* text)
{
    if (text && std::strcmp(text, "sse2") == 0)
        return Cap::Sse2;
    if (text && std::strcmp(text, "avx2") == 0)
        return Cap::Avx2;
    return Cap::Best;
}

inline Cap cap()
{
    static const Cap read = capFrom(std::getenv("MIROX_SIMD"));
    return read;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Safe from static constructors too: the processor is asked here, not by the runtime's own.
// AVX (four double lanes, no FMA) and AVX2 are allowed under any cap but sse2.
inline bool allowsAvx()
{
    __builtin_cpu_init();
    return cap() != Cap::Sse2 && __builtin_cpu_supports("avx");
}
inline bool allowsAvx2()
{
    __builtin_cpu_init();
    return cap() != Cap::Sse2 && __builtin_cpu_supports("avx2");
}
// 32 vector registers: only uncapped.
inline bool allowsAvx512Registers()
{
    __builtin_cpu_init();
    return cap() == Cap::Best && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

} // namespace simd

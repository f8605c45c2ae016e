// Shared helpers of the Ulvren's tests: a silent host, audio blocks, rendering and chunk bytes.
#pragma once

#include <memory>

#include "testing/amp_test_support.h"
#include "ulvren.h"

namespace ulvrentest {

using namespace amptest;

// Offsets in a program record as a chunk stores it.
constexpr size_t kValues = 24;
constexpr size_t kParallelMemory = 72;
constexpr size_t kSerialMemory = 128;

inline std::unique_ptr<ulvren::Ulvren> makeUlvren() { return std::make_unique<ulvren::Ulvren>(quietHost); }

} // namespace ulvrentest

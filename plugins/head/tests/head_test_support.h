// Shared helpers of the head's tests: a silent host, audio blocks and rendering.
#pragma once

#include <memory>

#include "pelvo.h"
#include "testing/amp_test_support.h"

namespace headtest {

using amptest::bitIdentical;
using amptest::Block;
using amptest::chunkBytes;
using amptest::fillSignal;
using amptest::quietHost;
using amptest::readAt;
using amptest::render;
using amptest::writeAt;

inline std::unique_ptr<head::Pelvo> makeHead() { return std::make_unique<head::Pelvo>(quietHost); }

} // namespace headtest

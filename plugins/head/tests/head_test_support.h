// Shared helpers of the head's tests: a silent host, audio blocks and rendering.
#pragma once

#include <memory>

#include "pelvo.h"
#include "testing/amp_test_support.h"

namespace headtest {

using namespace amptest;

inline std::unique_ptr<head::Pelvo> makeHead() { return std::make_unique<head::Pelvo>(quietHost); }

} // namespace headtest

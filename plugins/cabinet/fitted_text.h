// Texts fitted to the field that shows them, measured as the layer draws them (textWidth):
// a text too wide loses characters at one end, which "..." stands for.
#pragma once

#include <string>

namespace drelk {

// What stands for the characters a fitted text leaves out.
inline constexpr char kEllipsis[] = "...";

// The text whole when it fits width pixels, else "..." and as much of its end as fits.
std::string fitKeepingEnd(const std::string& text, int width);
// The text whole when it fits, else as much of its start as fits and "...".
std::string fitKeepingStart(const std::string& text, int width);

} // namespace drelk

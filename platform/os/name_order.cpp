/*
 * Compares names byte by byte after folding ASCII upper case to lower. The first differing folded
 * byte decides, compared as unsigned; then the shorter name comes first; then plain byte order. So
 * "a" sorts before "B", and "A" before "a".
 */
#include "folder_listing.h"

#include <algorithm>

namespace mirox_os {
namespace {

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool nameBefore(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = foldCase(a[i]), y = foldCase(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace mirox_os

/*
 * Shortens a text to a pixel width by dropping characters at one end behind or before "...",
 * trying cuts one byte at a time from the fewest dropped up and skipping cuts inside a UTF-8
 * sequence. When no cut fits, "..." alone or an empty string is returned.
 */
#include "fitted_text.h"

#include "text_metrics.h"

namespace drelk {
namespace {

bool fits(const std::string& text, int width) { return textWidth(text.c_str()) <= width; }

// Cuts fall between characters, never inside a UTF-8 sequence.
bool insideCharacter(const std::string& text, size_t at)
{
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

} // namespace

std::string fitKeepingEnd(const std::string& text, int width)
{
    if (fits(text, width))
        return text;
    for (size_t cut = 1; cut < text.size(); ++cut) {
        if (insideCharacter(text, cut))
            continue;
        const std::string shown = kEllipsis + text.substr(cut);
        if (fits(shown, width))
            return shown;
    }
    return fits(kEllipsis, width) ? kEllipsis : "";
}

std::string fitKeepingStart(const std::string& text, int width)
{
    if (fits(text, width))
        return text;
    // kept runs from size - 1 down to 1, so at least one byte stays before the ellipsis.
    for (size_t kept = text.size(); kept-- > 1;) {
        if (insideCharacter(text, kept))
            continue;
        const std::string shown = text.substr(0, kept) + kEllipsis;
        if (fits(shown, width))
            return shown;
    }
    return fits(kEllipsis, width) ? kEllipsis : "";
}

} // namespace drelk

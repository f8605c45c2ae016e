#include "fitted_text.h"

#include "text_metrics.h"

namespace drelk {
namespace {

constexpr char kEllipsis[] = "...";

bool fits(const std::string& text, int width) { return textWidth(text.c_str()) <= width; }

} // namespace

std::string fitKeepingEnd(const std::string& text, int width)
{
    if (fits(text, width))
        return text;
    for (size_t cut = 1; cut < text.size(); ++cut) {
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
    for (size_t kept = text.size(); kept-- > 1;) {
        const std::string shown = text.substr(0, kept) + kEllipsis;
        if (fits(shown, width))
            return shown;
    }
    return fits(kEllipsis, width) ? kEllipsis : "";
}

} // namespace drelk

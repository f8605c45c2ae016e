/*
 * Splits a subcommand's arguments into a single plug-in path and a map from each option name to
 * every value given for it, in order. parse fills both and must run first; a successful parse
 * always leaves a non-empty path. The accessors only read the map: text takes the last value, all
 * returns every value, and number parses and range-checks the last one. parseParamAssignment
 * separately turns an "i=v" string into an index and a value.
 */
#include "command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mirox::host {

bool CommandLine::parse(int argc, char** argv, const std::vector<std::string>& known, std::string* error)
{
    for (int k = 0; k < argc; ++k) {
        const std::string word = argv[k];
        // Any word not starting with "--", a single-dash word included, is the plug-in path, and a
        // second such word is an error.
        if (word.rfind("--", 0) != 0) {
            if (!pluginPath.empty()) {
                *error = "unexpected argument: " + word;
                return false;
            }
            pluginPath = word;
            continue;
        }
        // A bare "--" gives an empty name, which is rejected unless known contains "".
        const std::string name = word.substr(2);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            *error = "unknown option: " + word;
            return false;
        }
        // The next word is always taken as the value, even if it starts with "--": "--out --rate"
        // stores "--rate" as the value of out.
        if (k + 1 >= argc) {
            *error = "option " + word + " needs a value";
            return false;
        }
        // Repeats append, so "--param 0=1 --param 0=0.5" keeps both values in order.
        options[name].push_back(argv[++k]);
    }
    if (pluginPath.empty()) {
        *error = "no plug-in file given";
        return false;
    }
    return true;
}

std::string CommandLine::text(const std::string& name, const std::string& fallback) const
{
    const auto found = options.find(name);
    // back() always has an element, since an entry is created only when a value is pushed.
    return found == options.end() ? fallback : found->second.back();
}

std::vector<std::string> CommandLine::all(const std::string& name) const
{
    const auto found = options.find(name);
    return found == options.end() ? std::vector<std::string>() : found->second;
}

bool CommandLine::number(const std::string& name, double fallback, double low, double high, double* out,
                         std::string* error) const
{
    // A missing option yields the fallback even when it lies outside low to high, like render's -1
    // for --program.
    if (!has(name)) {
        *out = fallback;
        return true;
    }
    const std::string value = text(name);
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // The whole value must parse: "48k" stops at 'k', "inf" and "nan" fail isfinite, and both
    // range ends are inclusive.
    if (value.empty() || *end != 0 || !std::isfinite(parsed) || parsed < low || parsed > high) {
        *error = "--" + name + " " + value + ": expected a number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    *out = parsed;
    return true;
}

bool parseParamAssignment(const std::string& text, int* index, float* value)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    char* end = nullptr;
    const long parsedIndex = std::strtol(text.c_str(), &end, 10);
    // The index must end exactly at '=': "3=0.5" passes, while "3x=1" and "-1=0" fail.
    if (end != text.c_str() + equals || parsedIndex < 0 || parsedIndex > 100000)
        return false;
    const std::string valueText = text.substr(equals + 1);
    const double parsedValue = std::strtod(valueText.c_str(), &end);
    // The value is only checked to be finite, not range-limited, so "2=1.5" is accepted.
    if (valueText.empty() || *end != 0 || !std::isfinite(parsedValue))
        return false;
    *index = static_cast<int>(parsedIndex);
    *value = static_cast<float>(parsedValue);
    return true;
}

} // namespace mirox::host

// The arguments of one subcommand: the plug-in path and "--name value" options.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mirox::host {

class CommandLine {
public:
    // Parses argv after the command name. Only the option names in `known` are accepted;
    // every option takes one value and may be repeated. Returns false with a message on
    // a malformed line.
    bool parse(int argc, char** argv, const std::vector<std::string>& known, std::string* error);

    const std::string& plugin() const { return pluginPath; }
    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The last value given for an option, or `fallback`.
    std::string text(const std::string& name, const std::string& fallback = "") const;
    // All values given for an option, in order.
    std::vector<std::string> all(const std::string& name) const;
    // Numeric options; false with a message when the value is not a number in range.
    bool number(const std::string& name, double fallback, double low, double high, double* out,
                std::string* error) const;

private:
    std::string pluginPath;
    std::map<std::string, std::vector<std::string>> options;
};

// "i=v" of --param: a parameter index and a normalised value.
bool parseParamAssignment(const std::string& text, int* index, float* value);

} // namespace mirox::host

#pragma once

// Parameter lists as norvel keeps them for a protocol (NCPROP_PROTOCOL_PARAMS):
// name="value" entries joined by ",", e.g. telnet.host="10.0.0.5",telnet.port="23".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirabo::drivers {

class ParamList {
public:
    // A quoted value runs to the first quote that ends the text or stands
    // before ","; an unquoted one to the next ",". Blanks around names are
    // ignored; entries without "=" are skipped.
    static ParamList parse(std::string_view text);

    // The value of the first entry with that name (letter case ignored).
    std::optional<std::string> value(std::string_view name) const;
    // The value as a whole number in [min, max], or nullopt when absent or
    // not such a number.
    std::optional<long> number(std::string_view name, long min, long max) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// A whole number in [min, max] written in decimal digits only.
std::optional<long> parseNumber(std::string_view text, long min, long max);

}  // namespace mirabo::drivers

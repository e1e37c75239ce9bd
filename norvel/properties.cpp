/*
 * Builds values stored as channel properties. Driver records come from three fixed tables of type
 * names (protocols, targets, browsers): a matching row is filled through the file-and-variant
 * overload and then stamped with the caller's type name. The remaining helpers read the local
 * clock, look up the effective user's login name and join parameter pairs into text. propertyNames
 * pairs each key's printed name with the key's address.
 */
#include "norvel/properties.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "norvel/channel_id.h"

namespace mirabo::norvel {

namespace {

struct DefaultRow {
    const char* typeName;
    const char* driverFile;
    int32_t variant;
};

// Rows are searched in table order with letter case ignored, so the first match wins; several type
// names share one driver file and differ only by variant.
const DefaultRow kProtocols[] = {
    {"telnet", "telnet.prt", 0},
    {"rs232modem", "rs232.prt", 1},
    {"rs232serial", "rs232.prt", 0},
};

const DefaultRow kTargets[] = {
    {"pelican", "trgheron.trg", 1},
    {"heron", "trgheron.trg", 0},
    {"egret", "trgheron.trg", 2},
    {"osprey", "trgosprey.trg", 0},
    {"plover", "plover.trg", 0},
};

const DefaultRow kBrowsers[] = {
    {"lumen", "lumen.brs", 0},
    {"lanternremote", "lanternrmt.brs", 0},
    {"lanternlocal", "lanternlcl.brs", 0},
    {"folio", "folio.brs", 0},
    {"vellum", "vellum.brs", 0},
};

template <std::size_t N> const DefaultRow* findRow(const DefaultRow (&rows)[N], std::string_view typeName)
{
    for (const DefaultRow& row : rows) {
        if (equalsIgnoringCase(row.typeName, typeName))
            return &row;
    }
    return nullptr;
}

void copyText(char (&field)[NC_TEXT_SIZE], std::string_view text)
{
    // Text longer than NC_TEXT_SIZE - 1 bytes is cut there, and a terminator is always written, so
    // the field reads as a C string whatever the input length.
    const std::size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

NCDRIVER driverRecord(DriverKind kind, std::string_view typeName)
{
    const DefaultRow* row = nullptr;
    switch (kind) {
    case DriverKind::Protocol:
        row = findRow(kProtocols, typeName);
        break;
    case DriverKind::Target:
        row = findRow(kTargets, typeName);
        break;
    case DriverKind::Browser:
        row = findRow(kBrowsers, typeName);
        break;
    }
    // A type name in no row gives a value-initialised record: empty driver file, empty type name,
    // variant 0.
    if (!row)
        return NCDRIVER{};
    NCDRIVER record = driverRecord(row->driverFile, row->variant);
    // The type name stored is the caller's spelling, not the table's, because matching ignored
    // case.
    copyText(record.typeName, typeName);
    return record;
}

NCDRIVER driverRecord(std::string_view driverFile, int32_t variant)
{
    NCDRIVER record{};
    copyText(record.driverFile, driverFile);
    record.variant = variant;
    return record;
}

NCTIME currentLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds are the remainder of the same instant's epoch milliseconds by 1000, so an
    // instant 5123 ms past the epoch gives 123 here.
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one; tm_year counts from
    // 1900 and tm_mon from 0, hence the offsets below, and tm_wday is 0 for Sunday.
    localtime_r(&seconds, &local);
    NCTIME t;
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    t.second = static_cast<uint16_t>(local.tm_sec);
    t.milliseconds = static_cast<uint16_t>(ms);
    return t;
}

std::optional<std::string> ownerName()
{
    std::string name;
    char buffer[4096];
    passwd entry{};
    passwd* found = nullptr;
    // Looked up for the effective user id; a failed call, no entry or a null name leaves the name
    // empty, which returns nullopt.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    if (name.empty())
        return std::nullopt;
    return name.substr(0, 99);
}

std::string parameterList(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    for (const auto& [name, value] : entries) {
        if (!out.empty())
            out += ',';
        // Each pair becomes name="value", e.g. {{"a","1"},{"b","x"}} gives a="1",b="x"; an empty
        // list gives an empty string.
        out += name + "=\"" + value + '"';
    }
    return out;
}

const std::vector<PropertyName>& propertyNames()
{
    // Built once on the first call as a function-local static, so the returned reference stays
    // valid for the rest of the program.
    static const std::vector<PropertyName> names = {
        {"NCPROP_PROTOCOL", &NCPROP_PROTOCOL},
        {"NCPROP_TARGET", &NCPROP_TARGET},
        {"NCPROP_BROWSER", &NCPROP_BROWSER},
        {"NCPROP_STATUS", &NCPROP_STATUS},
        {"NCPROP_ATTRIBUTES", &NCPROP_ATTRIBUTES},
        {"NCPROP_NAME", &NCPROP_NAME},
        {"NCPROP_MODIFIED", &NCPROP_MODIFIED},
        {"NCPROP_CREATED", &NCPROP_CREATED},
        {"NCPROP_OWNER", &NCPROP_OWNER},
        {"NCPROP_CHANNEL_ID", &NCPROP_CHANNEL_ID},
        {"NCPROP_PROTOCOL_PARAMS", &NCPROP_PROTOCOL_PARAMS},
        {"NCPROP_BROWSER_PARAMS", &NCPROP_BROWSER_PARAMS},
        {"NCPROP_DANGEROUS", &NCPROP_DANGEROUS},
    };
    return names;
}

}  // namespace mirabo::norvel

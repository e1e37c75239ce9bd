/*
 * Turns a directory entry into channel properties and overlays the default template.
 * buildFromDirectory reverses the entry's name so it runs most general first, derives the channel
 * ID texts from it, the file path and the server, then passes the attribute pairs to the local
 * helpers. These write driver records, parameter lists, dangerous values and the remaining
 * attributes into the property list by kind and index. applyDefaultTemplate reads the template
 * over the properties, so it saves the name and ID texts first and restores them afterwards.
 */
#include "norvel/directory_build.h"

#include <algorithm>
#include <vector>

#include "norvel/attribute_list.h"
#include "norvel/channel_id.h"
#include "norvel/properties.h"

namespace mirabo::norvel {

namespace {

constexpr std::size_t kMaxName = 255;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The size check comes first, so a prefix longer than the text never matches.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size()
        && equalsIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Joins with commas, in the object's order, the values of all NW, NE and EQ components: NE=a,
// OU=x, EQ=b gives "a,b"; the result is empty when none occurs.
std::string elementName(const AttributeList& object)
{
    std::string out;
    for (const auto& [name, value] : object) {
        if (!equalsIgnoringCase(name, "NW") && !equalsIgnoringCase(name, "NE")
            && !equalsIgnoringCase(name, "EQ"))
            continue;
        if (!out.empty())
            out += ',';
        out += value;
    }
    return out.substr(0, kMaxName);
}

// Protocols and browsers: the n-th attribute named `kind` gives index n-1,
// with the attributes "kind.<type name>.*" as its parameter list.
void storeDrivers(TPropList& list, const Pairs& attributes, const std::string& kind, DriverKind driverKind,
    const NCGUID& recordKey, const NCGUID& paramsKey)
{
    // n counts only attributes named `kind`, so the record indices have no gaps.
    uint32_t n = 0;
    for (const auto& [name, value] : attributes) {
        if (!equalsIgnoringCase(name, kind))
            continue;
        const NCDRIVER record = driverRecord(driverKind, value);
        setRecord(list, recordKey, n, record);
        if (record.typeName[0]) {
            // Parameters lose `kind` and its dot but keep the type name: with kind protocol and
            // type http, "protocol.http.port" is stored as "http.port", at the same index n as its
            // record.
            const std::string prefix = kind + "." + record.typeName + ".";
            Pairs params;
            for (const auto& [otherName, otherValue] : attributes) {
                if (startsWithIgnoringCase(otherName, prefix))
                    params.emplace_back(otherName.substr(kind.size() + 1), otherValue);
            }
            if (!params.empty())
                setText(list, paramsKey, n, parameterList(params));
        }
        ++n;
    }
}

void storeDangerous(TPropList& list, const Pairs& attributes)
{
    uint32_t k = 0;
    // Walks backwards, so index 0 holds the last attribute whose name starts with "dangerous",
    // whatever follows that prefix.
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        if (!startsWithIgnoringCase(it->first, "dangerous"))
            continue;
        std::string value = it->second;
        // One leading quote is removed and, only then, one trailing quote: a quoted x gives x, an
        // x with just an opening quote also gives x, and a lone closing quote stays.
        if (!value.empty() && value.front() == '"') {
            value.erase(0, 1);
            if (!value.empty() && value.back() == '"')
                value.pop_back();
        }
        setText(list, NCPROP_DANGEROUS, k++, value);
    }
}

void storeOtherAttributes(TPropList& list, const Pairs& attributes)
{
    // Names are compared without case; names starting with "protocol." or "browser." are skipped
    // too, and all others go into one list at index 0 in their original order.
    static const char* const known[] = {"protocol", "browser", "status", "icon", "target", "dangerous"};
    Pairs others;
    for (const auto& attribute : attributes) {
        const std::string& name = attribute.first;
        const bool isKnown = std::any_of(std::begin(known), std::end(known),
            [&name](const char* k) { return equalsIgnoringCase(name, k); });
        if (isKnown || startsWithIgnoringCase(name, "protocol.") || startsWithIgnoringCase(name, "browser."))
            continue;
        others.push_back(attribute);
    }
    if (!others.empty())
        setText(list, NCPROP_ATTRIBUTES, 0, parameterList(others));
}

}  // namespace

// dn holds the most specific component first; with values "a/b" and "c" the name is "a_bc.chn".
std::string channelFileName(const DirectoryEntry& entry)
{
    std::string name;
    for (std::size_t i = 0; i < entry.dn.size() && i < 2; ++i)
        name += entry.dn[i].second;
    std::replace(name.begin(), name.end(), '/', '_');
    name += ".chn";
    return name.substr(0, kMaxName);
}

void buildFromDirectory(Channel& channel, const DirectoryEntry& entry, const std::string& displayName,
    const std::optional<std::string>& filePath, const std::string& channelDirectory)
{
    TPropList& list = channel.properties;
    const AttributeList object(entry.dn.rbegin(), entry.dn.rend());
    const std::string objectText = normalForm(object);

    // ID text 0 is "<path>;<object>", plus ";<host>;<port>" only when both are known; text 1
    // exists only for a path computed here.
    std::string id;
    std::optional<std::string> computedPath;
    if (filePath) {
        id = *filePath + ";" + objectText;
    } else {
        computedPath = channelDirectory + "/" + channelFileName(entry);
        id = *computedPath + ";" + objectText;
        channel.fileName = *computedPath;
    }
    if (!entry.serverHost.empty() && !entry.serverPort.empty())
        id += ";" + entry.serverHost + ";" + entry.serverPort;

    setText(list, NCPROP_CHANNEL_ID, 0, id);
    if (computedPath)
        setText(list, NCPROP_CHANNEL_ID, 1, *computedPath);
    setText(list, NCPROP_CHANNEL_ID, 2, objectText);
    const std::string element = elementName(object);
    if (!element.empty())
        setText(list, NCPROP_CHANNEL_ID, 3, element);

    setText(list, NCPROP_NAME, 0, displayName);
    // One clock reading serves both stamps, so they are equal on a freshly built channel.
    const NCTIME now = currentLocalTime();
    setRecord(list, NCPROP_MODIFIED, 0, now);
    setRecord(list, NCPROP_CREATED, 0, now);
    if (const auto owner = ownerName())
        setText(list, NCPROP_OWNER, 0, *owner);

    storeDrivers(
        list, entry.attributes, "protocol", DriverKind::Protocol, NCPROP_PROTOCOL, NCPROP_PROTOCOL_PARAMS);
    // Only the first attribute named target counts.
    const auto target = std::find_if(entry.attributes.begin(), entry.attributes.end(),
        [](const auto& attribute) { return equalsIgnoringCase(attribute.first, "target"); });
    if (target != entry.attributes.end())
        setRecord(list, NCPROP_TARGET, 0, driverRecord(DriverKind::Target, target->second));
    storeDrivers(
        list, entry.attributes, "browser", DriverKind::Browser, NCPROP_BROWSER, NCPROP_BROWSER_PARAMS);
    storeDangerous(list, entry.attributes);
    storeOtherAttributes(list, entry.attributes);
}

void applyDefaultTemplate(Channel& channel, const std::string& channelDirectory)
{
    const std::string templateFile = channelDirectory + "/default.chn";
    if (!FileExists(templateFile.c_str()))
        return;
    // Read replaces the properties from the file, so the four ID texts and the name are saved
    // first; only those that existed are written back.
    std::optional<std::string> ids[4];
    for (uint32_t i = 0; i < 4; ++i)
        ids[i] = getText(channel.properties, NCPROP_CHANNEL_ID, i);
    const auto name = getText(channel.properties, NCPROP_NAME, 0);
    channel.properties.Read(templateFile.c_str(), kChannelVersion);
    for (uint32_t i = 0; i < 4; ++i) {
        if (ids[i])
            setText(channel.properties, NCPROP_CHANNEL_ID, i, *ids[i]);
    }
    if (name)
        setText(channel.properties, NCPROP_NAME, 0, *name);
}

}  // namespace mirabo::norvel

/*
 * Reads the directory server list and search time limit, first from the configuration file and,
 * only when that file cannot be opened, from machine-wide settings. parseServerFile gathers every
 * line's pairs into one list before grouping them, so one server's three names may span several
 * lines.
 */
#include "norvel/directory_config.h"

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "norvel/attribute_list.h"
#include "norvel/channel_id.h"
#include "platform/regular_file.h"
#include "platform/settings.h"

namespace mirabo::norvel {

namespace {

// Longest kept server, port and search base text; TIMEOUT is read from the uncut value.
constexpr std::size_t kMaxText = 255;
constexpr const char* kToolsKey = "SOFTWARE\\Arkenor\\Corvane Tools\\";

// The leading decimal digits; 0 without any.
int leadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7fffffff)
            return 0x7fffffff;
    }
    return static_cast<int>(value);
}

}  // namespace

DirectoryConfig parseServerFile(std::string_view text)
{
    AttributeList pairs;
    std::size_t start = 0;
    // Using <= also parses a last line without a newline; a trailing newline yields one empty
    // final line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto line = parseAttributeList(text.substr(start, end - start), PairSeparator::Blank))
            pairs.insert(pairs.end(), line->begin(), line->end());
        start = end + 1;
    }

    DirectoryConfig config;
    std::optional<int> timeLimit;
    std::optional<std::string> host, port, base;
    for (const auto& [name, value] : pairs) {
        const std::string cut = value.substr(0, kMaxText);
        if (equalsIgnoringCase(name, "DIRSERVER"))
            host = cut;
        else if (equalsIgnoringCase(name, "DIRPORT"))
            port = cut;
        else if (equalsIgnoringCase(name, "SEARCHBASE"))
            base = cut;
        else if (equalsIgnoringCase(name, "TIMEOUT") && !timeLimit)
            timeLimit = leadingNumber(value);
        if (host && port && base) {
            // Groups beyond kMaxServers are still completed and reset, but dropped.
            if (config.servers.size() < kMaxServers)
                config.servers.push_back({*host, *port, *base});
            host.reset();
            port.reset();
            base.reset();
        }
    }
    // A file with no pairs leaves timeLimit at 0, meaning not set.
    if (!pairs.empty())
        config.timeLimit = timeLimit.value_or(kDefaultTimeLimit);
    return config;
}

std::optional<DirectoryConfig> readServerFile(const std::string& path)
{
    const int fd = platform::openRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried; an error or end of file stops reading, keeping what was
        // read so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    // An opened file always gives a configuration, even an empty one, so loadServerConfig then
    // does not fall back to the settings.
    return parseServerFile(text);
}

DirectoryConfig serversFromSettings()
{
    using mirabo::platform::Settings;
    const QString keys[] = {QString(kToolsKey) + "LDAPServer", QString(kToolsKey) + "LDAPPort",
        QString(kToolsKey) + "LDAPSearchBase"};
    qsizetype count = 0;
    for (const QString& key : keys) {
        QStringList names = platform::Settings::valueNames(platform::Settings::Scope::Machine, key);
        // Empty value names are removed before the check; the server count comes from the first
        // key only.
        names.removeAll(QString());
        if (names.isEmpty())
            return {};
        if (key == keys[0])
            count = names.size();
    }
    DirectoryConfig config;
    for (qsizetype n = 1; n <= count && config.servers.size() < kMaxServers; ++n) {
        const QString name = QString("Value%1").arg(n);
        std::string texts[3];
        for (int i = 0; i < 3; ++i) {
            const auto value = platform::Settings::value(platform::Settings::Scope::Machine, keys[i], name);
            // A missing value ends the list, keeping the servers already built.
            if (!value)
                return config;
            texts[i] = value->toStdString().substr(0, kMaxText);
        }
        config.servers.push_back({texts[0], texts[1], texts[2]});
    }
    return config;
}

std::string serverFilePath(const std::string& moduleDirectory)
{
    // An empty MIRABO_NC_CNF counts as unset.
    if (const char* file = std::getenv("MIRABO_NC_CNF"); file && *file)
        return file;
    return moduleDirectory + "/nc.cnf";
}

DirectoryConfig loadServerConfig(const std::string& moduleDirectory)
{
    if (auto config = readServerFile(serverFilePath(moduleDirectory)))
        return *config;
    return serversFromSettings();
}

}  // namespace mirabo::norvel

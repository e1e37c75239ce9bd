// mirabo-chn: create, show and edit channel files from the command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "norvel/channel.h"
#include "norvel/properties.h"
#include "tools/mirabo-chn/edit_command.h"
#include "tools/mirabo-chn/property_values.h"
#include "tools/mirabo-chn/select_command.h"

namespace {

// Written to stdout for --help and to stderr when no command is given.
const char* const kUsage = R"(Usage:
  mirabo-chn new FILE --name NAME --id IDSTRING [--protocol DRIVER:VARIANT]...
                 [--target DRIVER:VARIANT] [--set PROP[:INDEX]=VALUE]...
  mirabo-chn show FILE
  mirabo-chn set FILE PROP[:INDEX]=VALUE...
  mirabo-chn unset FILE PROP[:INDEX]...
  mirabo-chn select [--title TITLE]
  mirabo-chn edit FILE
  mirabo-chn --help

Channel files (*.chn) hold a channel's properties: its name, its channel ID
string ("file;object;host;port"), the protocol and target drivers and what
other modules keep there.

PROP is an NCPROP_* name (NCPROP_NAME, NCPROP_PROTOCOL, NCPROP_TARGET,
NCPROP_BROWSER, NCPROP_STATUS, NCPROP_ATTRIBUTES, NCPROP_MODIFIED,
NCPROP_CREATED, NCPROP_OWNER, NCPROP_CHANNEL_ID, NCPROP_PROTOCOL_PARAMS,
NCPROP_BROWSER_PARAMS, NCPROP_DANGEROUS) or a GUID in braces; INDEX is 0 when
left out. VALUE is DRIVER:VARIANT for the driver keys, "now" or
"YYYY-MM-DD HH:MM:SS" for NCPROP_MODIFIED and NCPROP_CREATED, seven integers
separated by "," for NCPROP_STATUS, and a text (stored with its NUL) for
every other key.

new writes a channel with the name, the ID string (NCPROP_CHANNEL_ID 0), the
file's full path (NCPROP_CHANNEL_ID 1), the creation and modification time
and the owner; it does not replace an existing file. --protocol may be given
once per protocol (indices 0, 1, ...).

select shows the channel selection dialog (the caller's TITLE goes before
"Target Manager" in its title) and prints the chosen channel file; exit
status 1 when the dialog is cancelled.

edit shows the channel property sheet on FILE (the General page and the
pages of the communication and MML modules: Protocol with the driver's own
page, Target); OK writes the file, exit status 1 after Cancel. A FILE that
cannot be read opens the sheet on default settings and is written only on
OK.

Exit status: 0 on success, 1 when a file cannot be read or written or is not
a channel file, 2 on a usage error.
)";

// The exit statuses listed at the end of the usage text; the property and assignment parsers
// report bad input with kUsageError.
constexpr int kFileError = 1;
constexpr int kUsageError = 2;

// Thrown by fail and caught in main, which prints the message after "mirabo-chn: " and returns
// status. Each command writes its file last, so a failure stops it with the file untouched.
struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void fail(int status, const std::string& message)
{
    throw Failure{status, message};
}

// The regular-file check comes first, so a missing path or a directory gets its own message before
// Read checks the contents against kChannelVersion.
void readChannelFile(TPropList& list, const std::string& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        fail(kFileError, file + ": no such file");
    if (!list.Read(file.c_str(), mirabo::norvel::kChannelVersion))
        fail(kFileError, file + ": not a channel file (its tag, version or checksum is wrong)");
}

void writeChannelFile(const TPropList& list, const std::string& file)
{
    if (!list.Write(file.c_str(), mirabo::norvel::kWriterWord))
        fail(kFileError, file + ": cannot be written");
}

// Parses PROP[:INDEX], or fails with a usage error that names the accepted forms.
mirabo::chn::PropertyRef property(const std::string& text)
{
    const auto ref = mirabo::chn::parseProperty(text);
    if (!ref)
        fail(kUsageError,
            "unknown property \"" + text + "\" (an NCPROP_* name or a GUID in braces, then :INDEX)");
    return *ref;
}

// PROP[:INDEX]=VALUE into the list.
void assign(TPropList& list, const std::string& assignment)
{
    // Splits at the first '=', so the value may itself contain '='. The key part goes through
    // property, and the value is encoded by the key's kind before Set stores the bytes under key
    // and index.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos)
        fail(kUsageError, "\"" + assignment + "\" is not PROP[:INDEX]=VALUE");
    const mirabo::chn::PropertyRef ref = property(assignment.substr(0, equals));
    std::string error;
    const auto bytes = mirabo::chn::encodeValue(ref.key, assignment.substr(equals + 1), error);
    if (!bytes)
        fail(kUsageError, assignment.substr(0, equals) + ": " + error);
    list.Set(mirabo::norvel::toKey(ref.key), ref.index, bytes->data(), static_cast<uint32_t>(bytes->size()));
}

// Advances i past the value so the caller's loop continues after it. An option given as the last
// argument fails instead of reading past the end.
std::string requireValue(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size())
        fail(kUsageError, args[i] + " needs a value");
    return args[++i];
}

// Options may come in any order. A repeated --name, --id or --target keeps its last value, while
// --protocol and --set collect every value given.
int commandNew(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        fail(kUsageError, "new needs a FILE");
    const std::string file = args[1];
    std::optional<std::string> name, id;
    std::vector<std::string> protocols, sets;
    std::optional<std::string> target;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--name")
            name = requireValue(args, i);
        else if (option == "--id")
            id = requireValue(args, i);
        else if (option == "--protocol")
            protocols.push_back(requireValue(args, i));
        else if (option == "--target")
            target = requireValue(args, i);
        else if (option == "--set")
            sets.push_back(requireValue(args, i));
        else
            fail(kUsageError, "unknown option " + option);
    }
    if (!name || !id)
        fail(kUsageError, "new needs --name and --id");
    std::error_code ec;
    // Checked before the list is built, so new never overwrites an existing file.
    if (std::filesystem::exists(file, ec))
        fail(kFileError, file + ": exists already");

    TPropList list(mirabo::norvel::kChannelTag, mirabo::norvel::kChannelVersion);
    // Encodes a value by the same kind rules as --set, so "now" becomes a time record. A refused
    // value fails with the property's name.
    auto text = [&list](const NCGUID& key, const std::string& value, uint32_t index = 0) {
        std::string error;
        const auto bytes = mirabo::chn::encodeValue(key, value, error);
        if (!bytes)
            fail(kUsageError, mirabo::chn::propertyName(key) + ": " + error);
        list.Set(mirabo::norvel::toKey(key), index, bytes->data(), static_cast<uint32_t>(bytes->size()));
    };
    text(NCPROP_NAME, *name);
    text(NCPROP_CHANNEL_ID, *id, 0);
    // Index 1 of the channel ID holds the absolute, normalised path: "a/../b.chn" given in /work
    // becomes "/work/b.chn".
    text(NCPROP_CHANNEL_ID, std::filesystem::absolute(file).lexically_normal().string(), 1);
    text(NCPROP_CREATED, "now");
    text(NCPROP_MODIFIED, "now");
    if (const auto owner = mirabo::norvel::ownerName())
        text(NCPROP_OWNER, *owner);
    // The nth --protocol goes to NCPROP_PROTOCOL index n. It is built as an assignment text so
    // that it is checked like any --set.
    for (std::size_t n = 0; n < protocols.size(); ++n)
        assign(list, "NCPROP_PROTOCOL:" + std::to_string(n) + "=" + protocols[n]);
    if (target)
        assign(list, "NCPROP_TARGET=" + *target);
    // The --set assignments are applied after all the generated properties.
    for (const std::string& s : sets)
        assign(list, s);
    writeChannelFile(list, file);
    return 0;
}

int commandShow(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        fail(kUsageError, "show needs exactly one FILE");
    TPropList list(mirabo::norvel::kChannelTag, mirabo::norvel::kChannelVersion);
    readChannelFile(list, args[1]);
    // The list holds the file's records newest last; show them in file order.
    std::vector<const TProperty*> properties;
    // Each property is put in front of those already taken, so the printed order is the reverse of
    // the walk from First.
    for (const TProperty* p = list.First(); p; p = p->next)
        properties.insert(properties.begin(), p);
    std::printf("%s: channel file, %zu properties\n", args[1].c_str(), properties.size());
    for (const TProperty* p : properties) {
        // The identifier is copied byte for byte into an NCGUID for the name lookup and for
        // decoding the value; the index is printed after the colon.
        NCGUID key;
        std::memcpy(&key, &p->identifier, sizeof key);
        const std::string bytes(reinterpret_cast<const char*>(p->data), p->size);
        std::printf("%s:%u = %s\n", mirabo::chn::propertyName(key).c_str(), p->index,
            mirabo::chn::describeValue(key, bytes).c_str());
    }
    return 0;
}

// All assignments are applied in memory before a single write, so any bad assignment fails with
// the file unchanged.
int commandSet(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        fail(kUsageError, "set needs a FILE and PROP[:INDEX]=VALUE");
    TPropList list(mirabo::norvel::kChannelTag, mirabo::norvel::kChannelVersion);
    readChannelFile(list, args[1]);
    for (std::size_t i = 2; i < args.size(); ++i)
        assign(list, args[i]);
    writeChannelFile(list, args[1]);
    return 0;
}

int commandUnset(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        fail(kUsageError, "unset needs a FILE and PROP[:INDEX]");
    TPropList list(mirabo::norvel::kChannelTag, mirabo::norvel::kChannelVersion);
    readChannelFile(list, args[1]);
    for (std::size_t i = 2; i < args.size(); ++i) {
        const mirabo::chn::PropertyRef ref = property(args[i]);
        // Get with no buffer and size 0 serves as a test for existence, where zero counts as
        // absent. The first missing property fails before the write.
        if (list.Get(mirabo::norvel::toKey(ref.key), ref.index, nullptr, 0) == 0)
            fail(kFileError, args[1] + ": has no " + args[i]);
        // An empty value is not written: the property is gone from the file.
        list.Set(mirabo::norvel::toKey(ref.key), ref.index, nullptr, 0);
    }
    writeChannelFile(list, args[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // argv[0] is dropped, so args[0] is the command, and each command receives the whole vector
    // with its own arguments from index 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Any fail raised in the dispatch or inside the new, show, set and unset commands is turned
    // into a message and an exit status here.
    try {
        if (args[0] == "new")
            return commandNew(args);
        if (args[0] == "show")
            return commandShow(args);
        if (args[0] == "set")
            return commandSet(args);
        if (args[0] == "unset")
            return commandUnset(args);
        if (args[0] == "select")
            return mirabo::chn::commandSelect(args);
        if (args[0] == "edit")
            return mirabo::chn::commandEdit(args);
        fail(kUsageError, "unknown command \"" + args[0] + "\" (try --help)");
    } catch (const Failure& failure) {
        std::fprintf(stderr, "mirabo-chn: %s\n", failure.message.c_str());
        return failure.status;
    }
}

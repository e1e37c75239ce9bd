// mml-sim: a simulated MML exchange reached over telnet, for trying
// sequences and for testing the channel libraries without an exchange.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/mml-sim/replay.h"
#include "tools/mml-sim/server.h"
#include "transcript/transcript.h"

namespace {

// Printed by --help; every other usage error prints only a one-line message through fail, not this
// text.
const char usage[] = R"(Usage: mml-sim [options]

A simulated MML exchange: a telnet server that shows the prompt "<", echoes
what is typed and answers each command (ended by ";" and Enter) from a
command table. It prints "mml-sim listening on HOST:PORT" first.
With --stdio it holds one dialogue on standard input and output instead.

Options:
  --listen HOST:PORT   address to listen on (default 127.0.0.1:0, a free port)
  --stdio              one dialogue on standard input and output, without
                       telnet (a terminal there is put in raw mode), e.g. as
                       the forced command of an SSH server; implies --quiet
                       and ends with the dialogue
  --port-file FILE     also write the port number to FILE
  --table FILE         command table (default: the built-in table, see
                       --print-table)
  --print-table        print the built-in table and exit
  --check              check the table, print its errors and exit
  --login USER:PASS    ask for user name and password first
  --login-file FILE    the same, USER:PASS read from the first line of FILE
                       (keeps the password out of the process list)
  --login-style STYLE  colon (default): ask "USERNAME:" and "PASSWORD:" (or
                       the table's questions); mml: ask "ENTER USERNAME < "
                       and "ENTER PASSWORD < ", as exchanges with the "<"
                       prompt do
  --delay MS           wait MS milliseconds before every answer
  --char-delay MS      dribble output: one chunk (see --chunk, default one
                       byte) every MS milliseconds
  --chunk N            send output in pieces of at most N bytes
  --page N             after N lines of an answer show "-- MORE --" and wait
                       for a key; Q drops the rest of the answer
  --drop-after BYTES   hang up after sending BYTES bytes of data
  --big MB             the command BIG answers a printout of MB megabytes
  --transcript FILE    write the dialogue to FILE (format in README.md)
  --replay FILE        answer commands recorded in a transcript written
                       earlier; commands it lacks get the error FAULT CODE 12
                       NOT IN TRANSCRIPT, or the answer of --table when given
  --once               exit when the first client has disconnected
  --quiet              no log on standard error
  --help               this text
)";

// Reads the whole file as raw bytes into text; false only when the file cannot be opened, with
// errno left for the caller's message.
bool readText(const std::string& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Accepts only a whole, non-negative decimal integer: from_chars takes no sign or blanks, and the
// end check rejects "12ms", so "12" gives 12 while "", "+3", " 3" and "-1" give nullopt.
std::optional<std::int64_t> parseCount(const std::string& s)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 0)
        return std::nullopt;
    return value;
}

// Renders the current local time for answer headers; main hands it to the sessions as their clock.
std::string headerClock()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M:%S", &local);
    return text;
}

int fail(const std::string& message)
{
    std::cerr << "mml-sim: " << message << "\n";
    // Every failure, wrong usage or not, ends the program with status 2.
    return 2;
}

// Splits at the first colon, so "op:a:b" gives user "op" and password "a:b"; an empty user is
// refused but an empty password is kept. Success also switches the login questions on.
bool splitLogin(const std::string& text, mirabo::mmlsim::SessionConfig& session)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    session.login = true;
    session.user = text.substr(0, colon);
    session.password = text.substr(colon + 1);
    return true;
}

// An exit status where the program ends early; nothing to carry on.
using Exit = std::optional<int>;

// What the command line asks for.
struct Settings {
    // Everything the server itself takes; the fields below are what main does before or around it.
    mirabo::mmlsim::ServerOptions options;
    std::string tableFile, portFile, transcriptFile, replayFile;
    // Set only by --big; empty leaves the table's own BIG answer, if any.
    std::optional<std::int64_t> bigMb;
    bool printTable = false, check = false;
    bool mmlLoginStyle = false;
    bool stdio = false;
};

Exit parseOptions(int argc, char** argv, Settings& settings)
{
    mirabo::mmlsim::ServerOptions& options = settings.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so an option's value is never read again as
        // an option; nullopt when the option is the last argument.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        // Leaves out untouched when the value is missing or not a count.
        auto count = [&](std::int64_t& out) {
            const auto v = value();
            const auto n = v ? parseCount(*v) : std::nullopt;
            if (!n)
                return false;
            out = *n;
            return true;
        };
        std::int64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            // --help ends parsing with status 0; options after it are not looked at.
            return 0;
        } else if (arg == "--print-table") {
            settings.printTable = true;
        } else if (arg == "--check") {
            settings.check = true;
        } else if (arg == "--once") {
            options.once = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--stdio") {
            // Standard error is often the same terminal as the dialogue.
            settings.stdio = true;
            options.quiet = true;
        } else if (arg == "--listen") {
            const auto v = value();
            // The last colon splits host from port, so "::1:7000" gives host "::1" and port 7000;
            // an empty host is passed on as given.
            const std::size_t colon = v ? v->rfind(':') : std::string::npos;
            if (colon == std::string::npos)
                return fail("--listen needs HOST:PORT");
            const auto port = parseCount(v->substr(colon + 1));
            // Port 0 is accepted and asks for a free port, as the default does.
            if (!port || *port > 65535)
                return fail("--listen needs HOST:PORT");
            options.host = v->substr(0, colon);
            options.port = std::uint16_t(*port);
        } else if (arg == "--port-file" || arg == "--table" || arg == "--transcript" || arg == "--replay") {
            const auto v = value();
            if (!v)
                return fail(arg + " needs a file name");
            (arg == "--port-file"           ? settings.portFile
                    : arg == "--table"      ? settings.tableFile
                    : arg == "--transcript" ? settings.transcriptFile
                                            : settings.replayFile)
                = *v;
        } else if (arg == "--login") {
            const auto v = value();
            if (!v || !splitLogin(*v, options.session))
                return fail("--login needs USER:PASSWORD");
        } else if (arg == "--login-file") {
            const auto v = value();
            std::string text;
            if (!v || !readText(*v, text))
                return fail("--login-file needs a readable file");
            // Only the first line counts, cut at its first carriage return or line feed, so a
            // trailing newline is not part of the password.
            text = text.substr(0, text.find_first_of("\r\n"));
            if (!splitLogin(text, options.session))
                return fail("the login file must hold USER:PASSWORD");
        } else if (arg == "--login-style") {
            const auto v = value();
            if (!v || (*v != "colon" && *v != "mml"))
                return fail("--login-style needs colon or mml");
            // Only recorded here; loadTable applies the questions after the table is read, so they
            // replace any the table sets.
            settings.mmlLoginStyle = *v == "mml";
        } else if (arg == "--delay") {
            if (!count(options.session.delayMs))
                return fail("--delay needs milliseconds");
        } else if (arg == "--char-delay") {
            if (!count(options.charDelayMs))
                return fail("--char-delay needs milliseconds");
        } else if (arg == "--chunk") {
            // Zero is refused: a chunk must carry at least one byte.
            if (!count(n) || n == 0)
                return fail("--chunk needs a positive byte count");
            options.chunk = std::size_t(n);
        } else if (arg == "--page") {
            // The bound keeps the count within int before the narrowing cast.
            if (!count(n) || n > 1000000)
                return fail("--page needs a line count");
            options.session.pageLines = int(n);
        } else if (arg == "--drop-after") {
            if (!count(options.dropAfter))
                return fail("--drop-after needs a byte count");
        } else if (arg == "--big") {
            // The bound keeps megabytes times 1024 times 1024 far inside the int64 range in
            // addBigCommand; --big 100000 gives 104857600000 bytes.
            if (!count(n) || n > 100000)
                return fail("--big needs megabytes");
            settings.bigMb = n;
        } else {
            return fail("unknown option " + arg + " (see --help)");
        }
    }
    // nullopt: parsing succeeded and main carries on.
    return std::nullopt;
}

// The command BIG answers a printout of the given size instead of what the
// table says.
void addBigCommand(mirabo::mmlsim::Table& table, std::int64_t megabytes)
{
    // Drops the exact BIG entries first so the new one is the only exact match; prefix entries
    // whose pattern reads BIG stay.
    std::erase_if(
        table.entries, [](const mirabo::mmlsim::Entry& e) { return !e.prefix && e.pattern == "BIG"; });
    mirabo::mmlsim::Entry big;
    big.pattern = "BIG";
    // A header, the start of a printout, the bytes, then its end; --big 2 asks for 2 * 1024 * 1024
    // = 2097152 bytes.
    big.actions = {{mirabo::mmlsim::Action::Header, {}, 0, 0}, {mirabo::mmlsim::Action::Start, {}, 0, 0},
        {mirabo::mmlsim::Action::Bytes, {}, megabytes * 1024 * 1024, 72},
        {mirabo::mmlsim::Action::End, {}, 0, 0}};
    table.entries.push_back(std::move(big));
}

// Reads and checks the command table; with --check the program ends here.
Exit loadTable(const Settings& settings, mirabo::mmlsim::Table& table)
{
    // Starts as the built-in text and is replaced only when --table names a file.
    std::string tableText(mirabo::mmlsim::builtinTableText());
    const std::string tableName = settings.tableFile.empty() ? "built-in table" : settings.tableFile;
    if (!settings.tableFile.empty() && !readText(settings.tableFile, tableText))
        return fail("cannot read " + settings.tableFile + ": " + std::strerror(errno));
    mirabo::mmlsim::ParseResult parsed = mirabo::mmlsim::parseTable(tableText);
    // Each error is printed as NAME:LINE: MESSAGE, with NAME the file or "built-in table".
    for (const mirabo::mmlsim::TableError& e : parsed.errors)
        std::cerr << tableName << ":" << e.line << ": " << e.message << "\n";
    // --check stops here with 0 for a clean table and 2 otherwise; without --check, a table with
    // errors also ends the program with 2.
    if (settings.check || !parsed.ok())
        return parsed.ok() ? 0 : 2;
    table = std::move(parsed.table);
    // Offline, an answer the exchange never gave must not be made up from
    // the built-in examples: only a table asked for answers it.
    if (!settings.replayFile.empty() && settings.tableFile.empty()) {
        table.entries.clear();
        table.fallback = mirabo::mmlsim::Entry{};
        // With no entries left, this fallback's error is what every command missing from the
        // transcript gets, as the usage text promises.
        table.fallback->actions.push_back({mirabo::mmlsim::Action::Error, "NOT IN TRANSCRIPT", 12, 0});
    }
    // Added after the clearing above, so BIG still answers while replaying.
    if (settings.bigMb)
        addBigCommand(table, *settings.bigMb);
    if (settings.mmlLoginStyle) {
        table.strings.username = "ENTER USERNAME < ";
        table.strings.password = "ENTER PASSWORD < ";
    }
    return std::nullopt;
}

Exit loadReplay(const std::string& replayFile, std::optional<mirabo::mmlsim::Replay>& replay)
{
    if (replayFile.empty())
        return std::nullopt;
    std::string text;
    if (!readText(replayFile, text))
        return fail("cannot read " + replayFile + ": " + std::strerror(errno));
    std::optional<mirabo::transcript::TranscriptError> error;
    // A transcript that does not parse ends the program, naming the line the parser reports.
    const auto records = mirabo::transcript::parseTranscript(text, error);
    if (error)
        return fail(replayFile + ":" + std::to_string(error->line) + ": " + error->message);
    // The replay is built in place inside the optional that main later points the sessions at.
    replay.emplace(mirabo::mmlsim::recordedAnswers(records));
    return std::nullopt;
}

Exit openTranscript(const std::string& transcriptFile, std::FILE*& transcript)
{
    if (transcriptFile.empty())
        return std::nullopt;
    // Mode "w" empties an existing file; the header line names the record fields.
    transcript = std::fopen(transcriptFile.c_str(), "w");
    if (!transcript)
        return fail("cannot write " + transcriptFile + ": " + std::strerror(errno));
    std::fputs("# mml-sim transcript: DIR CONN TIME TEXT (E exchange, C client, N note)\n", transcript);
    return std::nullopt;
}

// Listens and tells where.
Exit startServer(mirabo::mmlsim::Server& server, const Settings& settings)
{
    std::string error;
    if (!server.listen(error))
        return fail(error);
    // The port file is in place before the line that scripts wait for.
    const std::string& portFile = settings.portFile;
    if (!portFile.empty()) {
        // Written to FILE.tmp and renamed, so a script polling for FILE never reads a partly
        // written port.
        const std::string temp = portFile + ".tmp";
        std::FILE* f = std::fopen(temp.c_str(), "w");
        if (!f || std::fprintf(f, "%u\n", unsigned(server.port())) < 0 || std::fclose(f) != 0
            || std::rename(temp.c_str(), portFile.c_str()) != 0)
            return fail("cannot write " + portFile);
    }
    // The host is printed as given on the command line, the port as server.port() reports it after
    // listen.
    std::printf("mml-sim listening on %s:%u\n", settings.options.host.c_str(), unsigned(server.port()));
    // Flushed at once because stdout may be a pipe a script is reading.
    std::fflush(stdout);
    return std::nullopt;
}

// Serves until a signal (or, with --once, the first client's leaving) ends
// the server, then completes the transcript.
int serve(mirabo::mmlsim::Server& server, std::FILE* transcript)
{
    // Closing the transcript after run returns flushes its last records.
    server.run();
    if (transcript)
        std::fclose(transcript);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (const Exit status = parseOptions(argc, argv, settings))
        return *status;
    // Handled before the table is loaded, so --table and --check have no effect with it.
    if (settings.printTable) {
        std::cout << mirabo::mmlsim::builtinTableText();
        return 0;
    }

    mirabo::mmlsim::Table table;
    if (const Exit status = loadTable(settings, table))
        return *status;
    std::optional<mirabo::mmlsim::Replay> replay;
    if (const Exit status = loadReplay(settings.replayFile, replay))
        return *status;
    std::FILE* transcript = nullptr;
    if (const Exit status = openTranscript(settings.transcriptFile, transcript))
        return *status;

    mirabo::mmlsim::ServerOptions& options = settings.options;
    // The sessions hold pointers to table and replay, locals of main that live until main returns,
    // after the server declared below is gone.
    if (replay)
        options.session.replay = &*replay;
    options.transcript = transcript;
    options.session.table = &table;
    options.session.clock = headerClock;
    mirabo::mmlsim::Server server(options);
    // With --stdio no port is listened on, no port file is written and no listening line is
    // printed; both paths end in serve.
    if (settings.stdio) {
        std::string error;
        if (!server.serveStandardStreams(error))
            return fail(error);
    } else if (const Exit status = startServer(server, settings)) {
        return *status;
    }
    return serve(server, transcript);
}

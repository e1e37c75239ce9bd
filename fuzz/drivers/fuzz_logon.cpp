// Plays the input as what an exchange sends during a log-on, in pieces the
// input chooses: whatever it sends, the password goes out at most once and
// nothing is sent once the log-on is over.

#include <cstdlib>
#include <string>

#include "drivers/login/logon_dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = bytes[0] % 32 + 1;
    const std::string_view in(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    mirabo::login::LogonSettings settings;
    settings.user = "opr";
    settings.password = "Zq7#secret";
    settings.hasPassword = true;
    mirabo::login::LogonDialogue dialogue(settings);
    std::string sent;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        const bool over = dialogue.outcome() != mirabo::login::LogonDialogue::Outcome::Running;
        const std::string reply = dialogue.receive(in.substr(at, piece));
        if (over && !reply.empty())
            std::abort();
        sent += reply;
    }
    const std::size_t first = sent.find("Zq7#secret");
    if (first != std::string::npos && sent.find("Zq7#secret", first + 1) != std::string::npos)
        std::abort();
    return 0;
}

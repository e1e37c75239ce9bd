// login.so: answers an exchange's user-name and password questions from the
// channel's LOGINPROP_SETTINGS (see trelan_login.h).

#include <cstring>
#include <memory>

#include "drivers/common/channel_text.h"
#include "drivers/common/param_list.h"
#include "drivers/login/logon_dialogue.h"
#include "drivers/login/password_file.h"
#include "trelan_login.h"

namespace {

// What the engine knows will keep the log-on from succeeding; the empty
// text when nothing.
void reportProblem(const LOGINDATA& data, const std::string& problem)
{
    // Does nothing when the host gave no setProp. The length sent counts the terminating NUL, and
    // the empty text clears a problem reported earlier.
    if (data.setProp)
        data.setProp(data.channel, &LOGINPROP_ERROR, 0, problem.c_str(), uint32_t(problem.size() + 1));
}

// A missing property reads as empty text, which gives an empty user, no password, the built-in
// questions and no done text. A password file that cannot be read leaves hasPassword false, so the
// dialogue fails at the password question instead of waiting.
mirabo::login::LogonSettings readSettings(const LOGINDATA& data)
{
    const std::string text
        = mirabo::drivers::channelText(data.getProp, data.channel, LOGINPROP_SETTINGS, 0).value_or("");
    const mirabo::drivers::ParamList params = mirabo::drivers::ParamList::parse(text);
    mirabo::login::LogonSettings settings;
    settings.user = params.value("login.user").value_or("");
    if (const auto file = params.value("login.password-file")) {
        std::string problem;
        if (auto password = mirabo::login::readPasswordFile(*file, &problem)) {
            settings.password = std::move(*password);
            settings.hasPassword = true;
        } else {
            // Without a word the engine would answer the user name and then
            // never the password.
            reportProblem(data, "login.so: password file " + *file + ": " + problem);
        }
    }
    if (const auto questions = params.value("login.user-question"))
        settings.userQuestions = mirabo::login::splitAlternatives(*questions);
    if (const auto questions = params.value("login.password-question"))
        settings.passwordQuestions = mirabo::login::splitAlternatives(*questions);
    if (const auto done = params.value("login.done"))
        settings.done = *done;
    return settings;
}

// engineData holds the dialogue from LOGINInitLogon until LOGINStopLogon.
mirabo::login::LogonDialogue* dialogueOf(LOGINDATA* data)
{
    return data ? static_cast<mirabo::login::LogonDialogue*>(data->engineData) : nullptr;
}

}  // namespace

extern "C" {

LOGIN_API void* LOGINCreatePropertyPage(LOGINDATA*)
{
    // The engine's settings are edited as protocol parameters for now: no
    // page of its own.
    return nullptr;
}

LOGIN_API int32_t LOGINDestroyPropertyPage(LOGINDATA*)
{
    return 1;
}

LOGIN_API int32_t LOGINEnablePropertyPage(LOGINDATA*)
{
    return 1;
}

LOGIN_API int32_t LOGINInitLogon(LOGINDATA* data)
{
    // write and record are needed later, when LOGINDataAvailable sends the answers.
    if (!data || !data->write || !data->record)
        return 0;
    // Deletes the dialogue of an earlier init, if there is one.
    delete dialogueOf(data);
    // Cleared before readSettings, so a problem found while reading the settings stays reported.
    reportProblem(*data, "");
    data->engineData = new mirabo::login::LogonDialogue(readSettings(*data));
    return 1;
}

LOGIN_API int32_t LOGINDataAvailable(LOGINDATA* data, const void* bytes, uint32_t count)
{
    mirabo::login::LogonDialogue* dialogue = dialogueOf(data);
    if (!dialogue || !bytes)
        return 0;
    std::string reply = dialogue->receive(std::string_view(static_cast<const char*>(bytes), count));
    int32_t result = 1;
    if (!reply.empty()) {
        // The result is write's own; it is 1 when there was nothing to send.
        result = data->write(data->record, reply.data(), uint32_t(reply.size()));
        explicit_bzero(reply.data(), reply.size());
    }
    // LoggedOn and Failed both clear active; from then on the dialogue answers nothing.
    if (dialogue->outcome() != mirabo::login::LogonDialogue::Outcome::Running)
        data->active = 0;
    return result;
}

LOGIN_API int32_t LOGINStopLogon(LOGINDATA* data)
{
    if (!data)
        return 0;
    // The destructor wipes the stored password, and the null engineData makes a later
    // LOGINDataAvailable return 0.
    delete dialogueOf(data);
    data->engineData = nullptr;
    data->active = 0;
    return 1;
}

}  // extern "C"

/*
 * Logs in on an SSH session by trying each method in turn: none, the agent, each identity file,
 * then the password. It stops at the first method the server either accepts or answers by breaking
 * off. Every libssh return code goes through outcomeOf, which sorts it into success, a refusal
 * that lets the next method be tried, or a failure whose error is already set. When every method
 * is refused, the error names the last kind tried: the password, the keys, or nothing at all to
 * offer.
 */
#include "drivers/ssh/ssh_auth.h"

#include "drivers/ssh/ssh_errors.h"

namespace mirabo::ssh {

namespace {

using mirabo::drivers::kCategoryOther;
using mirabo::drivers::kCategorySettings;

// Denied means only that this one method was refused, so authenticate moves on; Failed ends the
// attempt with the error already set.
enum class Outcome { Success, Denied, Failed };

// SSH_AUTH_ERROR: the server went away (a disconnect during the exchange,
// e.g. after too many tries) or the exchange broke.
Outcome failure(ssh_session session, const std::string& where, mirabo::drivers::DriverError& error)
{
    const std::string why = ssh_get_error(session);
    // A lost connection, or an error text naming a disconnect or a socket error, gets the
    // closed-connection wording; anything else is reported as broken off, under the same code
    // either way.
    if (!ssh_is_connected(session) || why.find("disconnect") != std::string::npos
        || why.find("Socket error") != std::string::npos)
        error.set(kClosedDuringAuth, kCategoryOther,
            "The server closed the connection during authentication as " + where + ": " + why);
    else
        error.set(kClosedDuringAuth, kCategoryOther, "Authentication as " + where + " broke off: " + why);
    return Outcome::Failed;
}

// Any non-success code other than SSH_AUTH_ERROR, such as a partial success, counts as Denied as
// long as the session is still connected and not closed.
Outcome outcomeOf(int rc, ssh_session session, const std::string& where, mirabo::drivers::DriverError& error)
{
    if (rc == SSH_AUTH_SUCCESS)
        return Outcome::Success;
    // A server that disconnects instead of answering may leave the request
    // looking merely refused.
    if (rc == SSH_AUTH_ERROR || !ssh_is_connected(session)
        || (ssh_get_status(session) & (SSH_CLOSED | SSH_CLOSED_ERROR)))
        return failure(session, where, error);
    return Outcome::Denied;
}

// Answers the hidden prompts with the password, once: a server that asks
// again has refused it, and a wrong password is never sent twice.
int keyboardInteractive(ssh_session session, const std::string& password)
{
    // Set only after a whole round, so several hidden prompts in one round each get the password,
    // while a hidden prompt in any later round ends the exchange as denied.
    bool answered = false;
    int rc = ssh_userauth_kbdint(session, nullptr, nullptr);
    while (rc == SSH_AUTH_INFO) {
        const int prompts = ssh_userauth_kbdint_getnprompts(session);
        bool answersPassword = false;
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            ssh_userauth_kbdint_getprompt(session, unsigned(i), &echo);
            // Echoed prompts are not asking for the password; they get an empty answer so the
            // round can still be sent.
            if (echo) {
                ssh_userauth_kbdint_setanswer(session, unsigned(i), "");
                continue;
            }
            if (answered)
                return SSH_AUTH_DENIED;
            ssh_userauth_kbdint_setanswer(session, unsigned(i), password.c_str());
            answersPassword = true;
        }
        answered = answered || answersPassword;
        rc = ssh_userauth_kbdint(session, nullptr, nullptr);
    }
    return rc;
}

}  // namespace

bool authenticate(ssh_session session, const Credentials& credentials, const std::string& where,
    mirabo::drivers::DriverError& error)
{
    // The none method comes first: a server that needs no login succeeds here, and its refusal is
    // what gives ssh_userauth_list a method list to report.
    Outcome outcome = outcomeOf(ssh_userauth_none(session, nullptr), session, where, error);
    if (outcome != Outcome::Denied)
        return outcome == Outcome::Success;
    std::string keysTried;
    bool passwordTried = false;
    // The allowed methods are asked for again at each use rather than once, so each step sees the
    // list from the latest refusal.
    auto methods = [&] { return ssh_userauth_list(session, nullptr); };

    if (credentials.useAgent && (methods() & SSH_AUTH_METHOD_PUBLICKEY)) {
        outcome = outcomeOf(ssh_userauth_agent(session, nullptr), session, where, error);
        if (outcome != Outcome::Denied)
            return outcome == Outcome::Success;
        keysTried = "the agent's keys";
    }
    for (const std::string& file : credentials.identities) {
        // Once the server no longer offers public-key, the remaining files are skipped.
        if (!(methods() & SSH_AUTH_METHOD_PUBLICKEY))
            break;
        ssh_key key = nullptr;
        if (ssh_pki_import_privkey_file(file.c_str(), nullptr, nullptr, nullptr, &key) != SSH_OK) {
            // A default key that cannot be loaded is skipped quietly; only an identity asked for
            // by name stops the login here.
            if (!credentials.identityRequired)
                continue;
            error.set(kIdentityFile, kCategorySettings,
                "Cannot read the identity file " + file
                    + " (missing, unreadable, not a private key, or protected by a passphrase)");
            return false;
        }
        outcome = outcomeOf(ssh_userauth_publickey(session, nullptr, key), session, where, error);
        // Freed before the outcome is acted on, so every path out of this step releases the key.
        ssh_key_free(key);
        if (outcome != Outcome::Denied)
            return outcome == Outcome::Success;
        // Builds text such as "the agent's keys, ~/.ssh/id_rsa" for the refusal message.
        keysTried += (keysTried.empty() ? "" : ", ") + file;
    }
    if (credentials.password) {
        // Stays denied when the server offers neither password nor keyboard-interactive, and
        // passwordTried stays false.
        int rc = SSH_AUTH_DENIED;
        if (methods() & SSH_AUTH_METHOD_PASSWORD) {
            rc = ssh_userauth_password(session, nullptr, credentials.password->c_str());
            passwordTried = true;
        } else if (methods() & SSH_AUTH_METHOD_INTERACTIVE) {
            rc = keyboardInteractive(session, *credentials.password);
            passwordTried = true;
        }
        outcome = outcomeOf(rc, session, where, error);
        if (outcome != Outcome::Denied)
            return outcome == Outcome::Success;
    }
    // The most specific refusal wins: a refused password over refused keys, and having nothing to
    // try at all is a settings error.
    if (passwordTried)
        error.set(kPasswordRefused, kCategoryOther, "The server refused the password for " + where);
    else if (!keysTried.empty())
        error.set(kKeyRefused, kCategoryOther,
            "The server accepted none of the keys for " + where + " (tried " + keysTried + ")");
    else
        error.set(kNoCredentials, kCategorySettings,
            "Nothing to log in with as " + where
                + ": start an SSH agent, give ssh.identity, or a password file in the login settings");
    return false;
}

}  // namespace mirabo::ssh

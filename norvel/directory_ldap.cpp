/*
 * Loads the LDAP client library once per file name and binds every operation the directory code
 * uses, by symbol name, into an LdapApi table. Loaded entries, failed ones included, are cached in
 * a map under a mutex, so each file is opened and bound at most once per process.
 */
#include "norvel/directory_ldap.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/module.h"

namespace mirabo::norvel {

namespace {

// Default file when MIRABO_LDAP_LIBRARY is unset or empty.
constexpr const char* kSoname = "libldap-2.5.so.0";

struct Loaded {
    mirabo::platform::Module module;
    std::unique_ptr<LdapApi> api;  // null when an operation is missing
};

// Looks the symbol up typed as the member's function pointer and stores it; false when the module
// lacks it.
template <typename Function> bool bind(mirabo::platform::Module& module, const char* name, Function& function)
{
    function = module.function<Function>(name);
    return function != nullptr;
}

std::unique_ptr<LdapApi> bindAll(mirabo::platform::Module& module)
{
    auto api = std::make_unique<LdapApi>();
    // The && chain stops at the first missing symbol and the whole table is discarded, so callers
    // get either every operation or none.
    const bool complete = bind(module, "ldap_init", api->init)
        && bind(module, "ldap_set_option", api->setOption)
        && bind(module, "ldap_simple_bind", api->simpleBind) && bind(module, "ldap_result", api->result)
        && bind(module, "ldap_result2error", api->result2error) && bind(module, "ldap_search_s", api->searchS)
        && bind(module, "ldap_count_entries", api->countEntries)
        && bind(module, "ldap_first_entry", api->firstEntry)
        && bind(module, "ldap_next_entry", api->nextEntry) && bind(module, "ldap_get_dn", api->getDn)
        && bind(module, "ldap_explode_dn", api->explodeDn)
        && bind(module, "ldap_first_attribute", api->firstAttribute)
        && bind(module, "ldap_next_attribute", api->nextAttribute)
        && bind(module, "ldap_get_values", api->getValues) && bind(module, "ldap_value_free", api->valueFree)
        && bind(module, "ldap_memfree", api->memfree) && bind(module, "ber_free", api->berFree)
        && bind(module, "ldap_msgfree", api->msgfree) && bind(module, "ldap_sort_entries", api->sortEntries)
        && bind(module, "ldap_unbind", api->unbind);
    return complete ? std::move(api) : nullptr;
}

}  // namespace

const LdapApi* loadLdap()
{
    // Libraries are kept, never unloaded, not even at exit: libldap holds
    // process-wide state that is not meant to survive an unload, and a later
    // start with another $MIRABO_LDAP_LIBRARY simply picks another entry.
    static std::mutex lock;
    static auto& libraries = *new std::map<std::string, Loaded>;

    const char* chosen = std::getenv("MIRABO_LDAP_LIBRARY");
    const std::string file = chosen && *chosen ? chosen : kSoname;
    std::lock_guard guard(lock);
    auto it = libraries.find(file);
    // A library that failed to load or bind is stored with a null api too, so later calls return
    // nullptr without retrying.
    if (it == libraries.end()) {
        Loaded loaded{mirabo::platform::Module(file), nullptr};
        if (loaded.module.isLoaded())
            loaded.api = bindAll(loaded.module);
        it = libraries.emplace(file, std::move(loaded)).first;
    }
    return it->second.api.get();
}

}  // namespace mirabo::norvel

#pragma once

// The LDAP client library, loaded at run time and bound by name. Its header
// gives the types and constants only: the module has no link-time
// dependency on it.

#define LDAP_DEPRECATED 1
#include <ldap.h>

namespace mirabo::norvel {

struct LdapApi {
    decltype(&::ldap_init) init;
    decltype(&::ldap_set_option) setOption;
    decltype(&::ldap_simple_bind) simpleBind;
    decltype(&::ldap_result) result;
    decltype(&::ldap_result2error) result2error;
    decltype(&::ldap_search_s) searchS;
    decltype(&::ldap_count_entries) countEntries;
    decltype(&::ldap_first_entry) firstEntry;
    decltype(&::ldap_next_entry) nextEntry;
    decltype(&::ldap_get_dn) getDn;
    decltype(&::ldap_explode_dn) explodeDn;
    decltype(&::ldap_first_attribute) firstAttribute;
    decltype(&::ldap_next_attribute) nextAttribute;
    decltype(&::ldap_get_values) getValues;
    decltype(&::ldap_value_free) valueFree;
    decltype(&::ldap_memfree) memfree;
    decltype(&::ber_free) berFree;
    decltype(&::ldap_msgfree) msgfree;
    decltype(&::ldap_sort_entries) sortEntries;
    decltype(&::ldap_unbind) unbind;
};

// The library that $MIRABO_LDAP_LIBRARY names, else libldap by its soname,
// with every operation bound; nullptr when it cannot be loaded or lacks one.
// A library once loaded stays for the life of the process.
const LdapApi* loadLdap();

}  // namespace mirabo::norvel

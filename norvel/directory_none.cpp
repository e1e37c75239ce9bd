// The module without directory support: every lookup fails with "There is no
// connection to LDAP server".

#include "norvel/directory.h"

#include "norvel.h"

namespace norvel {

int directoryLookupDirect(const std::string&, const std::string&, const std::string&, DirectoryEntry&,
    bool& found, std::string& errorText)
{
    found = false;
    errorText = "no directory support";
    return NCERR_NO_DIRECTORY;
}

bool directoryAvailable()
{
    return false;
}

void directoryStartup() { }

void directoryShutdown() { }

}  // namespace norvel

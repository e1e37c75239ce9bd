/*
 * Maps a module error code to its fixed English text by using the code as an index into a static
 * table.
 */
#include "norvel/errors.h"

#include <iterator>

namespace mirabo::norvel {

const char* errorText(uint32_t code)
{
    static const char* const texts[] = {
        "Success",
        "Channel ID is invalid",
        "Could not allocate memory",
        "Memory buffer is invalid",
        "Invalid index specified",
        "Invalid API version or invalid value for parameter lpReserved",
        "Invalid channel identifier",
        "There is no connection to LDAP server",
        "The NC module has created a specific error string",
        "Error parsing the LDAP object hierarchy",
        "The Channel ID string input parameter is invalid",
    };
    // The code indexes the table directly, so code 2 gives "Could not allocate memory"; any code
    // at or past the table's size gives nullptr instead of reading out of bounds.
    return code < std::size(texts) ? texts[code] : nullptr;
}

}  // namespace mirabo::norvel

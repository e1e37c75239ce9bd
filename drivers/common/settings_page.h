#pragma once

// A driver's own page on the channel property sheet: a form of fields, each
// bound to one entry of the channel's protocol parameter list
// (NCPROP_PROTOCOL_PARAMS index 0). The page shows the entries as they are
// and stores them back on Apply, leaving every other entry alone; a field
// left empty removes its entry, so the driver's default applies.

#include <string>
#include <vector>

#include "trelan_protocol.h"

namespace mirabo::drivers {

struct PageField {
    std::string label;                 // with its "&" mnemonic
    std::string param;                 // the entry's name, e.g. "telnet.port"
    std::vector<std::string> choices;  // a drop-down list when not empty
    bool number = false;               // digits only
};

// Offers the page through the Protocol page's add-page procedure; the result
// of that procedure.
int32_t offerSettingsPage(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage, const char* name,
    const char* description, const std::vector<PageField>& fields);

// Replaces (or with an empty value removes) the entry in a parameter list's
// text, keeping the other entries and their order.
std::string withParam(const std::string& params, const std::string& name, const std::string& value);

}  // namespace mirabo::drivers

#pragma once

// The connections a server of this process accepted, found by the server's
// port: cpp-httplib keeps no handle on its connections that it gives out, and
// an idle kept-alive one would hold the server's stop until its timeout.

#include <set>

namespace mirabo::studio {

// Shuts the reading side of every connection accepted on the port but those
// whose peer's port is in `answering` (their answer is still being written):
// an idle connection then ends at once.
void endReading(int port, const std::multiset<int>& answering);

}  // namespace mirabo::studio

#pragma once

// A real slapd for the directory tests: its own configuration, schema and
// database in a temporary directory, loaded from the test's LDIF, listening
// on 127.0.0.1 on a free port, stopped when the object goes.
//
// The schema adds what the standard ones lack: the attributes "ne", "eq",
// "protocol", "target" and "browser", and the object classes
// "networkElement" (must have ne) and "terminal" (must have eq), both with
// every one of those attributes and "description" allowed. The suffix is
// "o=Lab".

#include <cstdint>
#include <string>
#include <sys/types.h>

#include "tests/support/temp_dir.h"

namespace mirabo::norvel::test {

class SlapdServer {
public:
    explicit SlapdServer(const std::string& ldif);
    ~SlapdServer();
    SlapdServer(const SlapdServer&) = delete;
    SlapdServer& operator=(const SlapdServer&) = delete;

    // 0 when it could not be started; error() says why.
    int port() const { return port_; }
    const std::string& error() const { return error_; }

private:
    bool start(uint16_t port);
    void stop();

    mirabo::test::TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace mirabo::norvel::test

#pragma once

// A channel's serial line and modem settings, read from its protocol
// parameters (NCPROP_PROTOCOL_PARAMS index 0):
//   rs232.device    the serial device, e.g. /dev/ttyS0 (required)
//   rs232.speed     bits per second (default 9600)
//   rs232.parity    none, even or odd (default none)
//   rs232.databits  5 to 8 (default 8)
//   rs232.stopbits  1 or 2 (default 1)
//   rs232.flow      none, rtscts or xonxoff (default none)
// and for the Hayes modem:
//   rs232.number    the number to dial (required)
//   rs232.init      the initialisation command (default "AT")
//   rs232.dial      the dial command put before the number (default "ATDT")
//   rs232.timeout   milliseconds to wait for CONNECT (default 60000)
//   rs232.guard     the guard time around "+++" in milliseconds (default 1000)

#include <optional>
#include <string>
#include <string_view>
#include <termios.h>

namespace mirabo::rs232 {

enum class Parity { None, Even, Odd };
enum class Flow { None, RtsCts, XonXoff };

struct SerialSettings {
    std::string device;
    long speed = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;
    Flow flow = Flow::None;

    std::string number;
    std::string init = "AT";
    std::string dial = "ATDT";
    long connectTimeoutMs = 60000;
    long guardMs = 1000;
};

struct SettingsResult {
    std::optional<SerialSettings> settings;
    std::string problem;  // what is wrong, for the driver's error text
};

// modem: the number is required as well.
SettingsResult parseSettings(std::string_view params, bool modem);

// Raw 8-bit line with the settings' speed, framing and flow control; false
// for a speed the system does not offer.
bool applySettings(const SerialSettings& settings, bool modem, termios& tio);

}  // namespace mirabo::rs232

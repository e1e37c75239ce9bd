/*
 * Turns a channel's protocol parameters into SerialSettings and then into a termios setup.
 * parseSettings starts from the struct's defaults and overrides only the keys that are present. It
 * stops at the first bad value with a sentence that names it. applySettings then builds a raw line
 * from those settings, so a speed is accepted only if speedConstant knows it.
 */
#include "drivers/rs232/serial_settings.h"

#include <strings.h>

#include "drivers/common/param_list.h"

namespace mirabo::rs232 {

namespace {

// Maps a rate to its termios constant; B0 stands for any rate not listed, e.g. 14400, and both
// callers take it as a refusal.
speed_t speedConstant(long speed)
{
    switch (speed) {
    case 300:
        return B300;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

bool is(const std::string& value, const char* word)
{
    // Case-insensitive, so "EVEN" and "Even" match as well as "even".
    return strcasecmp(value.c_str(), word) == 0;
}

}  // namespace

SettingsResult parseSettings(std::string_view params, bool modem)
{
    const mirabo::drivers::ParamList list = mirabo::drivers::ParamList::parse(params);
    SettingsResult result;
    SerialSettings s;
    auto fail = [&](std::string problem) {
        result.problem = std::move(problem);
        return result;
    };
    s.device = list.value("rs232.device").value_or("");
    if (s.device.empty())
        return fail("No serial device: give rs232.device in the protocol parameters");
    if (const auto text = list.value("rs232.speed")) {
        // The numeric range only bounds the text; the rate must also be one of the ten that
        // speedConstant lists.
        const auto speed = mirabo::drivers::parseNumber(*text, 1, 4000000);
        if (!speed || speedConstant(*speed) == B0)
            return fail("The speed \"" + *text + "\" is not one the serial line offers");
        s.speed = *speed;
    }
    if (const auto text = list.value("rs232.parity")) {
        if (is(*text, "none") || is(*text, "n"))
            s.parity = Parity::None;
        else if (is(*text, "even") || is(*text, "e"))
            s.parity = Parity::Even;
        else if (is(*text, "odd") || is(*text, "o"))
            s.parity = Parity::Odd;
        else
            return fail("The parity \"" + *text + "\" is not none, even or odd");
    }
    if (const auto text = list.value("rs232.databits")) {
        const auto bits = mirabo::drivers::parseNumber(*text, 5, 8);
        if (!bits)
            return fail("The data bits \"" + *text + "\" are not 5 to 8");
        s.dataBits = int(*bits);
    }
    if (const auto text = list.value("rs232.stopbits")) {
        const auto bits = mirabo::drivers::parseNumber(*text, 1, 2);
        if (!bits)
            return fail("The stop bits \"" + *text + "\" are not 1 or 2");
        s.stopBits = int(*bits);
    }
    if (const auto text = list.value("rs232.flow")) {
        if (is(*text, "none"))
            s.flow = Flow::None;
        else if (is(*text, "rtscts"))
            s.flow = Flow::RtsCts;
        else if (is(*text, "xonxoff"))
            s.flow = Flow::XonXoff;
        else
            return fail("The flow control \"" + *text + "\" is not none, rtscts or xonxoff");
    }
    s.number = list.value("rs232.number").value_or("");
    // A plain serial line may carry a number too; only the modem requires one.
    if (modem && s.number.empty())
        return fail("No number to dial: give rs232.number in the protocol parameters");
    // The number goes into a command line of the modem: nothing may end that
    // line early or add a command of its own.
    if (s.number.find_first_of("\r\n;") != std::string::npos)
        return fail("The number to dial holds characters a dial command cannot carry");
    s.init = list.value("rs232.init").value_or(s.init);
    s.dial = list.value("rs232.dial").value_or(s.dial);
    if (const auto text = list.value("rs232.timeout")) {
        const auto ms = mirabo::drivers::parseNumber(*text, 1, 600000);
        if (!ms)
            return fail("The timeout \"" + *text + "\" is not 1 to 600000 milliseconds");
        s.connectTimeoutMs = *ms;
    }
    if (const auto text = list.value("rs232.guard")) {
        // A guard time of 0 is allowed, which sends "+++" with no pause around it.
        const auto ms = mirabo::drivers::parseNumber(*text, 0, 10000);
        if (!ms)
            return fail("The guard time \"" + *text + "\" is not 0 to 10000 milliseconds");
        s.guardMs = *ms;
    }
    result.settings = s;
    return result;
}

bool applySettings(const SerialSettings& s, bool modem, termios& tio)
{
    const speed_t speed = speedConstant(s.speed);
    if (speed == B0)
        return false;
    // cfmakeraw turns off echo, line editing and signal characters; the framing bits are then
    // cleared and set again from the settings.
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    // A modem line drops DTR on close and obeys carrier detect; a plain line (CLOCAL) ignores the
    // modem control lines.
    tio.c_cflag |= CREAD | (modem ? HUPCL : CLOCAL);
    switch (s.dataBits) {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    // After parseSettings, dataBits is 5 to 8, so this case is 8.
    default:
        tio.c_cflag |= CS8;
        break;
    }
    if (s.parity != Parity::None)
        tio.c_cflag |= PARENB | (s.parity == Parity::Odd ? PARODD : 0);
    if (s.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.flow == Flow::RtsCts)
        tio.c_cflag |= CRTSCTS;
    else if (s.flow == Flow::XonXoff)
        tio.c_iflag |= IXON | IXOFF;
    // With VMIN and VTIME both 0, read returns at once with whatever is waiting, possibly nothing.
    // The driver's read and awaitResult rely on this.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return true;
}

}  // namespace mirabo::rs232

// Feeds the input to the telnet state machine in pieces whose sizes the
// input chooses. Data never grows, answers are whole three-byte commands,
// and data sent by one binary codec reads back unchanged in another.

#include <cstdlib>
#include <string>

#include "drivers/telnet/telnet_codec.h"

using namespace mirabo::telnet;

namespace {

Codec binaryCodec()
{
    Codec codec;
    codec.greeting();
    std::string data, reply;
    const std::string agree
        = {char(kIac), char(kDo), char(kOptBinary), char(kIac), char(kWill), char(kOptBinary)};
    codec.receive(agree, data, reply);
    return codec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = bytes[0] % 16 + 1;
    const std::string_view in(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    Codec codec;
    std::string data, reply;
    for (std::size_t at = 0; at < in.size(); at += piece)
        codec.receive(in.substr(at, piece), data, reply);
    if (data.size() > in.size() || reply.size() % 3 != 0)
        std::abort();
    for (std::size_t at = 0; at < reply.size(); at += 3) {
        const auto verb = static_cast<unsigned char>(reply[at + 1]);
        if (static_cast<unsigned char>(reply[at]) != kIac || verb < kWill || verb > kDont)
            std::abort();
    }
    Codec sender = binaryCodec();
    Codec receiver = binaryCodec();
    std::string wire, back, answers;
    sender.send(in, wire);
    receiver.receive(wire, back, answers);
    if (back != in || !answers.empty())
        std::abort();
    return 0;
}

#pragma once

// A 64-bit checksum for telling a file that was written whole from one that
// was damaged: four lanes of eight bytes each, every step a bijection of the
// lane, so that any change within one eight-byte word always shows and other
// damage shows with near certainty. It guards against accidents, not against
// someone forging a file: the files it checks are the user's own.

#include <cstddef>
#include <cstdint>

namespace mirabo::studio {

class BlockChecksum {
public:
    void add(const void* data, std::size_t size);
    // The checksum of everything added so far, with its length.
    std::uint64_t value() const;

private:
    void block(const unsigned char* bytes);

    std::uint64_t lanes_[4]
        = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
    unsigned char pending_[32] = {};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace mirabo::studio

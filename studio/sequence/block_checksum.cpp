/*
 * Folds data into four 64-bit lanes one 32-byte block at a time. Up to 31 leftover bytes wait in
 * pending_ between add calls, so the way the input is split across calls does not change the
 * result. value works on a copy: it pads the tail with zeros, then mixes the total length and the
 * four lanes into one number.
 */
#include "studio/sequence/block_checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mirabo::studio {

namespace {

constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;  // odd, so multiplying is a bijection

std::uint64_t mix(std::uint64_t lane, std::uint64_t word)
{
    return std::rotl(lane ^ word, 27) * multiplier;
}

}  // namespace

void BlockChecksum::block(const unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i) {
        std::uint64_t word;
        // memcpy reads each word in the machine's byte order, so checksums agree only between
        // machines of the same endianness.
        std::memcpy(&word, bytes + 8 * i, 8);
        lanes_[i] = mix(lanes_[i], word);
    }
}

void BlockChecksum::add(const void* data, std::size_t size)
{
    auto bytes = static_cast<const unsigned char*>(data);
    total_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes, take);
        pendingSize_ += take;
        bytes += take;
        size -= take;
        if (pendingSize_ < sizeof pending_)
            return;
        block(pending_);
        pendingSize_ = 0;
    }
    for (; size >= sizeof pending_; bytes += sizeof pending_, size -= sizeof pending_)
        block(bytes);
    std::memcpy(pending_, bytes, size);
    pendingSize_ = size;
}

std::uint64_t BlockChecksum::value() const
{
    // Working on a copy keeps value const and lets adding go on afterwards. Mixing in total_ tells
    // an input apart from the same input followed by zero bytes.
    BlockChecksum last = *this;
    std::memset(last.pending_ + pendingSize_, 0, sizeof pending_ - pendingSize_);
    last.block(last.pending_);
    std::uint64_t h = total_;
    for (const std::uint64_t lane : last.lanes_)
        h = mix(h, lane);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

}  // namespace mirabo::studio

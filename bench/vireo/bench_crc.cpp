// CRC-32 throughput of CalcCRC beside zlib's crc32 over the same buffer in
// the same run. Usage: bench_crc [megabytes=64] [repetitions=10]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>
#include <zlib.h>

#include "vireo.h"

namespace {

// Runs f the given number of times and returns the fastest wall time in seconds; with zero or
// fewer repetitions nothing runs and the 1e9 start value comes back.
template <typename F> double bestSeconds(int repetitions, F f)
{
    double best = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 10;
    // Megabytes shifted left by 20 gives bytes: 64 becomes 67108864.
    const size_t size = megabytes << 20;
    std::vector<unsigned char> buffer(size);
    // A fixed seed makes every run hash the same bytes.
    std::mt19937_64 rng(258);
    for (auto& b : buffer)
        b = static_cast<unsigned char>(rng());

    uint32_t ours = 0;
    uLong theirs = 0;
    // The all-ones seed and the final ~ are applied around CalcCRC here so its value can be
    // compared with zlib's result.
    const double tOurs = bestSeconds(
        repetitions, [&] { ours = ~CalcCRC(buffer.data(), static_cast<uint32_t>(size), 0xFFFFFFFFu); });
    const double tZlib = bestSeconds(
        repetitions, [&] { theirs = crc32(crc32(0L, Z_NULL, 0), buffer.data(), static_cast<uInt>(size)); });
    const double mb = static_cast<double>(size) / (1 << 20);
    std::printf("buffer %zu MB, best of %d runs\n", megabytes, repetitions);
    std::printf("CalcCRC     %8.1f MB/s  crc %08x\n", mb / tOurs, ours);
    std::printf("zlib crc32  %8.1f MB/s  crc %08lx\n", mb / tZlib, theirs);
    // A ratio above 1 means CalcCRC was faster; a mismatch also makes the exit status 1.
    std::printf("ratio CalcCRC/zlib %.2f%s\n", tZlib / tOurs, ours == theirs ? "" : "  (CRC MISMATCH)");
    return ours == theirs ? 0 : 1;
}

/*
 * Simulates broken-stick trials in batches and keeps running totals. Each batch takes one seed
 * from the seed source, builds a fresh generator from it, draws two lengths per trial and derives
 * the third. The totals are written back only when the batch is done, and Percentage divides them
 * on demand.
 */
#include "TrialEngine.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Advances the caller's state as well as returning a mixed value, so repeated calls give a
// sequence.
std::uint64_t SplitMix64(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256** (Blackman and Vigna), seeded through SplitMix64.
class TXoshiro256 {
public:
    explicit TXoshiro256(std::uint64_t seed)
    {
        // Four successive states mix to four different words, so even a seed of 0 can't produce
        // the all-zero state in which xoshiro would stay stuck.
        for (std::uint64_t &word : s_)
            word = SplitMix64(seed);
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // Exactly uniform in [0, range): Lemire's multiply-and-reject on the high 32 bits.
    std::uint32_t Below(std::uint32_t range)
    {
        std::uint64_t product = (Next() >> 32) * range;
        auto low = static_cast<std::uint32_t>(product);
        if (low < range) {
            // This is 2^32 mod range, the number of low words to reject for an even spread. For
            // 1800000 it is 167296. The costly division runs only when low is below range.
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                product = (Next() >> 32) * range;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace

TTrialEngine::TSeedSource TTrialEngine::ClockSeedSource()
{
    // Strictly increasing readings; the generator's seeding mixes them.
    return [last = std::uint64_t{0}]() mutable {
        const auto now = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // A clock that stands still or steps back still yields a new seed: after 500, a reading of
        // 500 gives 501.
        last = std::max(now, last + 1);
        return last;
    };
}

TTrialEngine::TTrialEngine(TSeedSource seedSource) : seedSource_(std::move(seedSource)) {}

void TTrialEngine::Restore(std::uint32_t trialCount, std::uint32_t triangleCount)
{
    trialCount_ = trialCount;
    triangleCount_ = triangleCount;
}

bool TTrialEngine::RunTrialBatch()
{
    // Refuses the batch before drawing a seed or touching the counters; the largest count that
    // still runs is 4294966295.
    if (trialCount_ > std::numeric_limits<std::uint32_t>::max() - BatchSize)
        return false;
    TXoshiro256 random(seedSource_());
    std::uint32_t trials = trialCount_, triangles = triangleCount_;
    // Counted without branches: half the trials are invalid and a quarter of
    // the valid ones succeed, which no branch predictor can guess.
    for (std::uint32_t n = 0; n < BatchSize; ++n) {
        const std::uint32_t a = random.Below(StickLength - 2) + 1;  // 1 .. 1799998
        const std::uint32_t b = random.Below(StickLength) + 1;      // 1 .. 1800000
        const bool valid = a + b < StickLength;                     // the third piece is at least 1
        // Wraps around when a + b exceeds the stick, which is harmless because valid then masks
        // the result. Pieces 700000, 600000 and 500000 count as a triangle; 1000000, 500000 and
        // 300000 are valid but do not.
        const std::uint32_t c = StickLength - a - b;                // meaningful only when valid
        trials += valid;
        triangles += valid & (a < HalfLength) & (b < HalfLength) & (c < HalfLength);
    }
    trialCount_ = trials;
    triangleCount_ = triangles;
    return true;
}

float TTrialEngine::Percentage() const
{
    // 64 bits, since 100 times the count outgrows 32 bits above 42949672 triangles.
    const std::uint64_t hundredfold = 100ull * triangleCount_;
    return static_cast<float>(static_cast<long double>(hundredfold) / trialCount_);
}

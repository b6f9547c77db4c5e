#pragma once

#include <cstdint>
#include <functional>

// Broken-stick trials: a stick of StickLength units is broken at two random
// points; a trial counts when all three pieces are at least 1 long, and
// succeeds when every piece is shorter than half the stick (the pieces then
// form a triangle). The counters run for the whole life of the program.
class TTrialEngine {
public:
    static constexpr std::uint32_t StickLength = 1800000;
    static constexpr std::uint32_t HalfLength = 900000;
    static constexpr std::uint32_t BatchSize = 1000;
    static constexpr std::uint32_t StopThreshold = 4293167295u;  // 0xFFFFFFFF - 1800000

    // Gives the seed of each batch; the default mixes a high-resolution clock
    // reading so that no two batches share a seed.
    using TSeedSource = std::function<std::uint64_t()>;
    static TSeedSource ClockSeedSource();

    explicit TTrialEngine(TSeedSource seedSource = ClockSeedSource());

    // TrialCount 1 (so the percentage never divides by 0), TriangleCount 0.
    void Reset() { Restore(1, 0); }
    // Continues a run from the given counters.
    void Restore(std::uint32_t trialCount, std::uint32_t triangleCount);

    // Runs BatchSize trials with a fresh seed. A batch that could carry
    // TrialCount past its 32-bit range does not run; returns whether it ran.
    bool RunTrialBatch();

    // 100 * TriangleCount / TrialCount, single precision.
    float Percentage() const;
    std::uint32_t TrialCount() const { return trialCount_; }
    std::uint32_t TriangleCount() const { return triangleCount_; }
    bool LimitReached() const { return trialCount_ >= StopThreshold; }

private:
    TSeedSource seedSource_;
    std::uint32_t trialCount_ = 1;
    std::uint32_t triangleCount_ = 0;
};

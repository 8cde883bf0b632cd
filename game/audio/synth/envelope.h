// A voice's level over time: attack, decay, sustain and release, plus the short linear
// fade that silences a stolen voice without a click. Levels are Q30 (1.0 = full).
#pragma once

#include <cstdint>

#include "instruments.h"

namespace synth {

// The envelope shape converted to steps and per-sample factors at one output rate.
struct EnvelopeRates {
    std::int32_t attackStep;
    std::int64_t decayCoefficient;
    std::int32_t sustainLevel;
    std::int64_t releaseCoefficient;

    static EnvelopeRates of(const EnvelopeShape& shape, std::uint32_t sampleRate);
};

class Envelope {
public:
    enum class Stage : std::uint8_t { Attack, Decay, Sustain, Release, Fade, Done };

    // Below this a decaying or released voice is over (about -72 dB of full level).
    static constexpr std::int32_t kSilentLevel = 1 << 18;

    // Starts from silence with the given rates.
    void start(const EnvelopeRates& rates);
    // Falls from the current level at the release rate.
    void release();
    // Falls linearly from the current level to silence within `frames` samples.
    void fadeOut(std::int32_t frames);

    // Advances one sample and returns the new level.
    std::int32_t next() {
        switch (stage_) {
            case Stage::Attack:
                level_ += rates_.attackStep;
                if (level_ >= kFullLevel) {
                    level_ = kFullLevel;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay: {
                const std::int64_t above = level_ - rates_.sustainLevel;
                level_ = rates_.sustainLevel +
                         static_cast<std::int32_t>(above * rates_.decayCoefficient >> 30);
                if (level_ - rates_.sustainLevel < kSilentLevel) {
                    level_ = rates_.sustainLevel;
                    stage_ = level_ < kSilentLevel ? Stage::Done : Stage::Sustain;
                    if (stage_ == Stage::Done) {
                        level_ = 0;
                    }
                }
                break;
            }
            case Stage::Sustain: break;
            case Stage::Release:
                level_ = static_cast<std::int32_t>(level_ * rates_.releaseCoefficient >> 30);
                if (level_ < kSilentLevel) {
                    level_ = 0;
                    stage_ = Stage::Done;
                }
                break;
            case Stage::Fade:
                level_ -= fadeStep_;
                if (level_ <= 0) {
                    level_ = 0;
                    stage_ = Stage::Done;
                }
                break;
            case Stage::Done: break;
        }
        return level_;
    }

    Stage stage() const { return stage_; }
    std::int32_t level() const { return level_; }
    bool done() const { return stage_ == Stage::Done; }

    static constexpr std::int32_t kFullLevel = 1 << 30;

private:
    EnvelopeRates rates_{};
    Stage stage_ = Stage::Done;
    std::int32_t level_ = 0;
    std::int32_t fadeStep_ = 0;
};

}  // namespace synth

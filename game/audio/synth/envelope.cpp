/*
 * Sets the rates and stage that next() then acts on per sample; until start runs, the envelope is
 * Done and ignores release and fadeOut.
 */
#include "envelope.h"

#include "fixed_point.h"

namespace synth {

EnvelopeRates EnvelopeRates::of(const EnvelopeShape& shape, std::uint32_t sampleRate) {
    const std::int64_t attackFrames = framesOf(shape.attackMs, sampleRate);
    // Rounding the step up reaches full level within attackFrames: 88 frames give 12201612.
    return {static_cast<std::int32_t>(kOneQ30 / attackFrames + 1),
            decayCoefficientQ30(framesOf(shape.decayMs, sampleRate)),
            static_cast<std::int32_t>(kOneQ30 * shape.sustainPerMille / 1000),
            decayCoefficientQ30(framesOf(shape.releaseMs, sampleRate))};
}

void Envelope::start(const EnvelopeRates& rates) {
    rates_ = rates;
    level_ = 0;
    stage_ = Stage::Attack;
}

void Envelope::release() {
    // A late release must not replace a running fade or revive a finished voice.
    if (stage_ != Stage::Done && stage_ != Stage::Fade) {
        stage_ = Stage::Release;
    }
}

void Envelope::fadeOut(std::int32_t frames) {
    if (stage_ == Stage::Done) {
        return;
    }
    // `frames` must not be zero; the extra 1 makes level 1000 over 300 frames end after 250.
    fadeStep_ = level_ / frames + 1;
    stage_ = Stage::Fade;
}

}  // namespace synth

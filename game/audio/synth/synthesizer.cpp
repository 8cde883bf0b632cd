#include "synthesizer.h"

#include <algorithm>

#include "fixed_point.h"
#include "midi/message_kinds.h"
#include "soft_limit.h"
#include "waveforms.h"

namespace synth {
namespace {

using namespace midi;  // message kinds and controller numbers

constexpr std::int32_t kBendCentre = 8192;
// +-8192 bend units span +-2 semitones of 64 steps each.
constexpr std::int32_t kBendUnitsPerStep = 8192 / (2 * kPitchStepsPerSemitone);
// All sound off still fades, just quickly.
constexpr std::int32_t kSoundOffFadeFrames = 88;

// Gain of one side for a pan position, Q15: 0 is left, 64 the centre, 127 right; the two
// sides follow a quarter sine turn, so the loudness stays even across the field.
std::int32_t panGain(std::uint8_t pan, bool right) {
    // A quarter turn is 2^30 of phase; 0..64 cover its first half, 64..127 the second.
    const std::uint64_t position =
        pan <= 64
            ? std::uint64_t{pan} << 23
            : (std::uint64_t{1} << 29) + (std::uint64_t{pan} - 64) * (std::uint64_t{1} << 29) / 63;
    const auto angle =
        static_cast<std::uint32_t>(right ? position : (std::uint64_t{1} << 30) - position);
    return std::min(sineLike(angle), 32767);
}

std::int64_t squared(std::uint8_t value) { return std::int64_t{value} * value; }

}  // namespace

Synthesizer::Synthesizer(std::uint32_t sampleRate) : sampleRate_(sampleRate), pitch_(sampleRate) {}

void Synthesizer::handle(const midi::ChannelMessage& message) {
    const auto channel = static_cast<std::uint8_t>(message.status & 0x0F);
    switch (message.status & 0xF0) {
        case kNoteOff: noteOff(channel, message.data1); break;
        case kNoteOn:
            if (message.data2 == 0) {
                noteOff(channel, message.data1);
            } else {
                noteOn(channel, message.data1, message.data2);
            }
            break;
        case kControlChange: controlChange(channel, message.data1, message.data2); break;
        case kProgramChange: channels_[channel].program = message.data1; break;
        case kPitchBend: pitchBend(channel, message.data1 | (message.data2 << 7)); break;
        default: break;  // key and channel pressure: not played
    }
}

void Synthesizer::noteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
    Voice& voice = chooseVoice();
    if (voice.active()) {
        // Stolen: fade what it plays, then start the new note (see renderChunk).
        voice.envelope.fadeOut(kStealFadeFrames);
        voice.keyDown = false;
        voice.heldByPedal = false;
        voice.releaseOrder = ++order_;
        voice.pending = true;
        voice.pendingChannel = channel;
        voice.pendingNote = note;
        voice.pendingVelocity = velocity;
        return;
    }
    startNote(voice, channel, note, velocity);
}

Voice& Synthesizer::chooseVoice() {
    // A free voice if there is one; else the voice released longest ago; else the one that
    // started first. Voices already fading for a steal are taken last, since another note
    // waits on them.
    Voice* best = nullptr;
    auto rank = [](const Voice& voice) {
        if (!voice.active()) return 0;
        if (voice.pending) return 3;
        return voice.released() ? 1 : 2;
    };
    for (Voice& voice : voices_) {
        if (best == nullptr || rank(voice) < rank(*best)) {
            best = &voice;
            continue;
        }
        if (rank(voice) != rank(*best)) {
            continue;
        }
        const bool older = rank(voice) == 1 ? voice.releaseOrder < best->releaseOrder
                                            : voice.startOrder < best->startOrder;
        if (older) {
            best = &voice;
        }
    }
    return *best;
}

void Synthesizer::startNote(Voice& voice, std::uint8_t channel, std::uint8_t note,
                            std::uint8_t velocity) {
    const Channel& state = channels_[channel];
    const bool drum = channel == kDrumChannel;
    const Instrument instrument =
        drum ? drumInstrument(drumOfNote(note)) : instrumentOfProgram(state.program);

    voice = Voice{};
    voice.channel = channel;
    voice.note = note;
    voice.velocity = velocity;
    voice.keyDown = !drum;
    voice.startOrder = ++order_;
    // Drums are one-shots: they count as released from the start, like a plucked string.
    voice.releaseOrder = drum ? voice.startOrder : 0;
    voice.wave = instrument.wave;
    voice.peak = instrument.peak;
    if (drum) {
        const DrumSound& sound = drumOfNote(note);
        voice.increment = pitch_.incrementOfHertz(sound.startHertz);
        voice.sweepTarget = pitch_.incrementOfHertz(sound.endHertz);
        voice.sweepCoefficient = decayCoefficientQ30(framesOf(sound.sweepMs, sampleRate_));
        voice.toneMixQ10 = sound.tonePerMille * 1024 / 1000;
        voice.noiseMixQ10 = sound.noisePerMille * 1024 / 1000;
        voice.brightNoise = sound.brightNoise;
        voice.noiseState = 0x9E3779B9u ^ (std::uint32_t{note} << 8);
    } else {
        updatePitch(voice);
    }
    voice.envelope.start(EnvelopeRates::of(instrument.envelope, sampleRate_));
    updateGains(voice);
}

void Synthesizer::updatePitch(Voice& voice) const {
    const std::int32_t pitch = voice.note * kPitchStepsPerSemitone + channels_[voice.channel].bend;
    voice.increment = pitch_.increment(pitch);
    // The bell's second partial sits at 3.5 times the pitch.
    voice.partialIncrement = voice.increment * 3 + (voice.increment >> 1);
}

void Synthesizer::updateGains(Voice& voice) const {
    const Channel& state = channels_[voice.channel];
    constexpr std::int64_t kFull = 127 * 127;
    // Each factor is (value / 127)^2, applied one at a time to keep within 64 bits.
    std::int64_t gain = voice.peak;
    gain = gain * squared(voice.velocity) / kFull;
    gain = gain * squared(state.volume) / kFull;
    gain = gain * squared(state.expression) / kFull;
    voice.gainLeft = static_cast<std::int32_t>(gain * panGain(state.pan, false) >> 15);
    voice.gainRight = static_cast<std::int32_t>(gain * panGain(state.pan, true) >> 15);
}

void Synthesizer::noteOff(std::uint8_t channel, std::uint8_t note) {
    if (channel == kDrumChannel) {
        return;  // drums ring out on their own
    }
    for (Voice& voice : voices_) {
        if (voice.active() && voice.keyDown && voice.channel == channel && voice.note == note) {
            voice.keyDown = false;
            if (channels_[channel].sustainPedal) {
                voice.heldByPedal = true;
            } else {
                releaseVoice(voice);
            }
        }
    }
}

void Synthesizer::releaseVoice(Voice& voice) {
    voice.keyDown = false;
    voice.heldByPedal = false;
    if (voice.pending || voice.released()) {
        return;
    }
    voice.releaseOrder = ++order_;
    voice.envelope.release();
}

void Synthesizer::controlChange(std::uint8_t channel, std::uint8_t controller, std::uint8_t value) {
    Channel& state = channels_[channel];
    switch (controller) {
        case kVolume: state.volume = value; break;
        case kPan: state.pan = value; break;
        case kExpression: state.expression = value; break;
        case kSustain: setSustainPedal(channel, value >= 64); return;
        case kAllSoundOff: allSoundOff(channel); return;
        case kResetAllControllers:
            // Volume and pan stay, as General MIDI asks; the rest returns to rest.
            state.expression = 127;
            setSustainPedal(channel, false);
            pitchBend(channel, kBendCentre);
            break;
        case kAllNotesOff: allNotesOff(channel); return;
        default: return;
    }
    for (Voice& voice : voices_) {
        if (voice.active() && !voice.pending && voice.channel == channel) {
            updateGains(voice);
        }
    }
}

void Synthesizer::setSustainPedal(std::uint8_t channel, bool down) {
    channels_[channel].sustainPedal = down;
    if (down) {
        return;
    }
    for (Voice& voice : voices_) {
        if (voice.active() && voice.heldByPedal && voice.channel == channel) {
            releaseVoice(voice);
        }
    }
}

void Synthesizer::pitchBend(std::uint8_t channel, std::int32_t value14) {
    channels_[channel].bend = (value14 - kBendCentre) / kBendUnitsPerStep;
    if (channel == kDrumChannel) {
        return;
    }
    for (Voice& voice : voices_) {
        if (voice.active() && !voice.pending && voice.channel == channel) {
            updatePitch(voice);
        }
    }
}

void Synthesizer::allNotesOff(std::uint8_t channel) {
    for (Voice& voice : voices_) {
        if (voice.active() && voice.keyDown && voice.channel == channel) {
            noteOff(channel, voice.note);
        }
    }
}

void Synthesizer::allSoundOff(std::uint8_t channel) {
    for (Voice& voice : voices_) {
        if (voice.active() && voice.channel == channel && !voice.pending) {
            voice.keyDown = false;
            voice.heldByPedal = false;
            if (!voice.released()) {
                voice.releaseOrder = ++order_;
            }
            voice.envelope.fadeOut(kSoundOffFadeFrames);
        }
    }
}

void Synthesizer::reset() {
    voices_.fill(Voice{});
    channels_.fill(Channel{});
    order_ = 0;
}

std::size_t Synthesizer::soundingVoices() const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& voice) { return voice.active(); }));
}

void Synthesizer::render(std::int16_t* out, std::uint32_t frames) {
    while (frames > 0) {
        const std::uint32_t chunk = std::min(frames, kChunkFrames);
        renderChunk(out, chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

void Synthesizer::renderChunk(std::int16_t* out, std::uint32_t frames) {
    std::fill_n(mix_.begin(), 2 * frames, 0);
    for (Voice& voice : voices_) {
        std::uint32_t done = renderVoice(voice, mix_.data(), frames);
        // A stolen voice that finished its fade starts its waiting note on the next frame.
        while (done < frames && voice.pending) {
            const Voice waiting = voice;
            startNote(voice, waiting.pendingChannel, waiting.pendingNote, waiting.pendingVelocity);
            done += renderVoice(voice, mix_.data() + 2 * done, frames - done);
        }
    }
    for (std::uint32_t i = 0; i < 2 * frames; ++i) {
        out[i] = softLimit(mix_[i]);
    }
}

}  // namespace synth

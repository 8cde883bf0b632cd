// The music library's synthesiser: turns MIDI channel messages into 16-bit stereo PCM.
// Channel messages take effect between render calls; the caller splits its blocks at the
// frames where messages fall due (see SongRenderer).
//
// It plays General MIDI programs with the sounds of instruments.cpp, drums on channel 10,
// velocity, channel volume (CC 7) and expression (CC 11) as squared gains, pan (CC 10),
// sustain pedal (CC 64), pitch bend over +-2 semitones, all sound off (120), reset all
// controllers (121) and all notes off (123). The voices' sum passes a soft knee near full
// scale (soft_limit.h) instead of clipping. Everything is integer arithmetic, so the same
// messages give the same bytes on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "envelope.h"
#include "midi/song.h"
#include "pitch_table.h"
#include "voice.h"

namespace synth {

class Synthesizer {
public:
    static constexpr std::size_t kVoices = 24;
    // A stolen voice falls silent linearly over this many frames before the new note starts.
    static constexpr std::int32_t kStealFadeFrames = 88;  // 2 ms at 44,100 Hz

    explicit Synthesizer(std::uint32_t sampleRate);

    void handle(const midi::ChannelMessage& message);
    // Writes `frames` interleaved stereo frames (left, right) to `out`.
    void render(std::int16_t* out, std::uint32_t frames);
    // Silences everything at once and returns every channel to its starting state.
    void reset();

    std::size_t soundingVoices() const;

private:
    struct Channel {
        std::uint8_t program = 0;
        std::uint8_t volume = 100;
        std::uint8_t expression = 127;
        std::uint8_t pan = 64;
        bool sustainPedal = false;
        std::int32_t bend = 0;  // in 64ths of a semitone, -128..128
    };

    void noteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);
    void noteOff(std::uint8_t channel, std::uint8_t note);
    void controlChange(std::uint8_t channel, std::uint8_t controller, std::uint8_t value);
    void pitchBend(std::uint8_t channel, std::int32_t value14);
    void setSustainPedal(std::uint8_t channel, bool down);
    void releaseVoice(Voice& voice);
    void allNotesOff(std::uint8_t channel);
    void allSoundOff(std::uint8_t channel);

    Voice& chooseVoice();
    void startNote(Voice& voice, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);
    void updateGains(Voice& voice) const;
    void updatePitch(Voice& voice) const;
    void renderChunk(std::int16_t* out, std::uint32_t frames);

    static constexpr std::uint32_t kChunkFrames = 256;

    std::uint32_t sampleRate_;
    PitchTable pitch_;
    std::array<Channel, 16> channels_{};
    std::array<Voice, kVoices> voices_{};
    std::uint64_t order_ = 0;  // counts note ons and releases, for choosing what to steal
    std::array<std::int32_t, 2 * kChunkFrames> mix_{};
};

}  // namespace synth

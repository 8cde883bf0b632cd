// A song played through the synthesiser: the sequencer decides which messages fall due in
// each block, and the synthesiser renders the block, split at those messages' frames so
// that every note starts on its own sample whatever the block size.
#pragma once

#include <cstdint>

#include "music_output.h"
#include "sequencer.h"
#include "song.h"
#include "synth/synthesizer.h"

namespace midi {

// The one format the library renders: 16-bit stereo at 44,100 frames per second.
constexpr std::uint32_t kMusicSampleRate = 44100;
constexpr std::uint32_t kMusicChannels = 2;

class SongRenderer final : public PcmSource, private MessageSink {
public:
    // `song` must outlive the renderer.
    SongRenderer(const Song& song, std::uint32_t sampleRate, bool repeat);

    // Writes the next `frames` stereo frames.
    void render(std::int16_t* out, std::uint32_t frames) override;

    const Sequencer& sequencer() const { return sequencer_; }

private:
    void onMessage(std::uint32_t frameOffset, const ChannelMessage& message) override;

    Sequencer sequencer_;
    synth::Synthesizer synthesizer_;
    std::int16_t* block_ = nullptr;
    std::uint32_t renderedInBlock_ = 0;
};

}  // namespace midi

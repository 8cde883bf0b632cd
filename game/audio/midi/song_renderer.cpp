/*
 * Renders a block by handing itself to the sequencer, whose messages arrive at onMessage; that
 * fills the output up to each message's frame, and render fills whatever is left.
 */
#include "song_renderer.h"

namespace midi {

SongRenderer::SongRenderer(const Song& song, std::uint32_t sampleRate, bool repeat)
    : sequencer_(song, sampleRate, repeat), synthesizer_(sampleRate) {}

void SongRenderer::render(std::int16_t* out, std::uint32_t frames) {
    block_ = out;
    renderedInBlock_ = 0;
    sequencer_.render(frames, *this);
    // With 512 frames and a last message at frame 200, this writes 312 frames from sample 400.
    synthesizer_.render(block_ + kMusicChannels * renderedInBlock_, frames - renderedInBlock_);
    block_ = nullptr;
}

void SongRenderer::onMessage(std::uint32_t frameOffset, const ChannelMessage& message) {
    // Messages arrive in time order: render up to this one's frame, then apply it.
    if (frameOffset > renderedInBlock_) {
        synthesizer_.render(block_ + kMusicChannels * renderedInBlock_,
                            frameOffset - renderedInBlock_);
        renderedInBlock_ = frameOffset;
    }
    synthesizer_.handle(message);
}

}  // namespace midi

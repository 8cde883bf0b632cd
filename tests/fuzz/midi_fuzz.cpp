// The MIDI file reader on any bytes, then a few thousand blocks of what it read through the
// looping sequencer and through the synthesiser: a song it accepts is in time order within its
// length, the sequencer hands over only channel messages, inside their block and in order,
// and the synthesiser renders every block without reading or writing outside it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "midi/midi_file.h"
#include "midi/sequencer.h"
#include "midi/song_renderer.h"

namespace {

constexpr int kBlocks = 3000;
// Synthesis costs far more per frame, so its blocks are short: about a second and a half.
constexpr int kSynthBlocks = 2000;
constexpr std::uint32_t kLongestSynthBlock = 64;

class CheckingSink final : public midi::MessageSink {
public:
    void beginBlock(std::uint32_t frames) {
        frames_ = frames;
        lastOffset_ = 0;
    }
    void onMessage(std::uint32_t frameOffset, const midi::ChannelMessage& message) override {
        FUZZ_CHECK(frameOffset < frames_);
        FUZZ_CHECK(frameOffset >= lastOffset_);
        FUZZ_CHECK(message.status >= 0x80 && message.status <= 0xEF);
        FUZZ_CHECK(message.data1 < 0x80 && message.data2 < 0x80);
        lastOffset_ = frameOffset;
        ++messages_;
        const bool control = (message.status & 0xF0) == 0xB0;
        if (control && (message.data1 == 121 || message.data1 == 123) && message.data2 == 0) {
            ++resets_;
        }
    }
    std::uint64_t messages() const { return messages_; }
    std::uint64_t resets() const { return resets_; }

private:
    std::uint32_t frames_ = 0;
    std::uint32_t lastOffset_ = 0;
    std::uint64_t messages_ = 0;
    std::uint64_t resets_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const midi::MidiReadResult read = midi::readMidiFile(std::span<const std::uint8_t>(data, size));
    if (read.error != midi::MidiError::None) {
        FUZZ_CHECK(read.song.messages.empty());
        return 0;
    }
    const midi::Song& song = read.song;
    FUZZ_CHECK(song.lengthMicroseconds <= midi::kMaxSongMicroseconds);
    for (std::size_t i = 0; i < song.messages.size(); ++i) {
        FUZZ_CHECK(song.messages[i].microseconds <= song.lengthMicroseconds);
        if (i > 0) FUZZ_CHECK(song.messages[i - 1].microseconds <= song.messages[i].microseconds);
    }

    // Block sizes vary as an output's would, from one frame to a large buffer, the same for
    // the same input.
    std::uint32_t state = static_cast<std::uint32_t>(size) * 2654435761u + 1;
    const std::uint32_t sampleRate = (size & 1) ? 44100 : 22050;
    midi::Sequencer sequencer(song, sampleRate, /*repeat=*/true);
    CheckingSink sink;
    for (int block = 0; block < kBlocks; ++block) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t frames = 1 + (state >> 16) % 4096;
        sink.beginBlock(frames);
        sequencer.render(frames, sink);
    }
    // With no message of its own, a song hands over only the channel resets of its loop.
    if (song.messages.empty()) FUZZ_CHECK(sink.messages() == sink.resets());

    // Each block is rendered into a buffer of exactly its size, so that a write past it is
    // reported by the address sanitizer.
    midi::SongRenderer renderer(song, midi::kMusicSampleRate, /*repeat=*/true);
    for (int block = 0; block < kSynthBlocks; ++block) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t frames = 1 + (state >> 16) % kLongestSynthBlock;
        std::vector<std::int16_t> pcm(std::size_t{frames} * midi::kMusicChannels);
        renderer.render(pcm.data(), frames);
    }
    return 0;
}

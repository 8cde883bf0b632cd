/*
 * Turns a text note list into a title and a score whose notes carry absolute ticks. One pass over
 * the lines hands each phrase or track block to its own reader and takes other lines as settings.
 * Phrases are stored by name as events with lengths in ticks, and tracks lay those events end to
 * end. A phrase must therefore come before the tracks that play it, and resolution and meter
 * before the phrases. line_ follows the reading so that an error can name the line at hand.
 */
#include "music_source.h"

#include <cmath>
#include <map>

#include "source_text.h"

namespace datagen {

namespace {

// Keys struck together and the time they take. A rest has no keys but still moves the track
// forward by its length.
struct Event {
    std::vector<int> keys;     // empty for a rest
    std::uint32_t length = 0;  // ticks until the next event
    int velocity = 0;          // 0: the track's own
};

using Phrase = std::vector<Event>;

// General MIDI percussion keys, which sound as drums on channel 10. On other channels the same
// numbers are ordinary pitches: 36 is C2.
const std::map<std::string, int> kDrums{{"kick", 36},   {"kick2", 35}, {"snare", 38},
                                        {"snare2", 40}, {"hat", 42},   {"pedal", 44},
                                        {"open", 46},   {"crash", 49}, {"crash2", 57}};

class MusicReader {
public:
    explicit MusicReader(std::string path) : path_(std::move(path)) {}

    Music read() {
        const auto lines = readSourceLines(path_, true);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            line_ = lines[i].number;
            const auto words = splitWords(lines[i].text);
            if (words[0] == "phrase" || words[0] == "track") {
                // A block runs to the first line whose first word is end, so blocks cannot nest.
                // Running out of lines is reported at the header, which line_ still holds.
                std::size_t close = i + 1;
                while (close < lines.size() && splitWords(lines[close].text)[0] != "end") ++close;
                if (close == lines.size()) fail(words[0] + " without end");
                std::vector<SourceLine> body(lines.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                             lines.begin() + static_cast<std::ptrdiff_t>(close));
                if (words[0] == "phrase")
                    readPhrase(words, body);
                else
                    readTrack(words, body);
                i = close;
            } else {
                readSetting(words, lines[i].text);
            }
        }
        if (music_.score.loopBars <= 0) fail("no loop length");
        if (music_.score.tracks.empty()) fail("no tracks");
        return music_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { failAt(path_, line_, message); }

    long integer(const std::string& word, long low, long high) const {
        const long value = parseInteger(path_, line_, word);
        if (value < low || value > high)
            fail(word + " is outside " + std::to_string(low) + " to " + std::to_string(high));
        return value;
    }

    void readSetting(const std::vector<std::string>& words, const std::string& text) {
        auto& score = music_.score;
        if (words[0] == "title" && words.size() > 1) {
            // Skips the five letters and one separator and keeps the inner spacing: "title Blue
            // Sea" gives "Blue Sea". A bare title falls through to the two-word check below and
            // fails.
            music_.title = text.substr(text.find("title") + 6);
            return;
        }
        if (words.size() != 2) fail("expected a setting and one value: " + text);
        if (words[0] == "tempo") {
            score.beatsPerMinute = parseNumber(path_, line_, words[1]);
            if (score.beatsPerMinute < 20 || score.beatsPerMinute > 400)
                fail("tempo outside 20 to 400");
        } else if (words[0] == "meter") {
            score.beatsPerBar = static_cast<int>(integer(words[1], 1, 16));
        } else if (words[0] == "resolution") {
            score.ticksPerQuarter = static_cast<int>(integer(words[1], 16, 960));
            // Every length down to a dotted thirty-second must be a whole number of ticks.
            if (score.ticksPerQuarter % 16 != 0) fail("resolution must be a multiple of 16");
        } else if (words[0] == "loop") {
            score.loopBars = static_cast<int>(integer(words[1], 1, 1000));
        } else {
            fail("unknown setting: " + words[0]);
        }
    }

    int pitch(const std::string& item) const {
        // Drum names are lower case and note letters upper case, so looking for drums first cannot
        // hide a pitch.
        if (const auto drum = kDrums.find(item); drum != kDrums.end()) return drum->second;
        static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                               {'G', 7}, {'A', 9}, {'B', 11}};
        const auto step = item.empty() ? steps.end() : steps.find(item[0]);
        if (step == steps.end()) fail("not a pitch or drum: " + item);
        std::size_t at = 1;
        int key = step->second;
        if (at < item.size() && (item[at] == '#' || item[at] == 'b'))
            key += item[at++] == '#' ? 1 : -1;
        // Octave 4 starts at 12 * 5 = 60, so C4 gives 60 and Bb3 gives 11 - 1 + 48 = 58. B9 would
        // reach 131, hence the range check that follows. A missing octave fails in integer().
        key += 12 * (static_cast<int>(integer(item.substr(at), 0, 9)) + 1);
        if (key < 0 || key > 127) fail("pitch out of range: " + item);
        return key;
    }

    Event note(const std::string& token) const {
        const auto slash = token.find('/');
        if (slash == std::string::npos) fail("note without a length: " + token);
        Event event;
        std::string rest = token.substr(slash + 1);
        // The velocity comes off first because the dot is looked for at the end of what remains:
        // "8.@90" leaves "8.".
        if (const auto at = rest.find('@'); at != std::string::npos) {
            event.velocity = static_cast<int>(integer(rest.substr(at + 1), 1, 127));
            rest.erase(at);
        }
        const bool dotted = !rest.empty() && rest.back() == '.';
        if (dotted) rest.pop_back();
        const long division = integer(rest, 1, 32);
        // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8
        // and fails.
        if ((division & (division - 1)) != 0) fail("length is not 1, 2, 4, 8, 16 or 32: " + token);
        // At 96 ticks a quarter, a whole note is 384 ticks, an eighth 48 and a dotted eighth 72.
        // The multiple-of-16 rule keeps the halving exact: at 16, a thirty-second is 2 ticks and a
        // dotted one 3.
        const auto whole = static_cast<std::uint32_t>(4 * music_.score.ticksPerQuarter);
        event.length = whole / static_cast<std::uint32_t>(division);
        if (dotted) event.length += event.length / 2;
        const std::string items = token.substr(0, slash);
        if (items != "r") {
            std::size_t start = 0;
            // The <= lets an empty last item reach pitch(), which rejects it, so "C4+" and "/4"
            // fail instead of passing with fewer keys. After the last item, start is one past the
            // size and the loop stops.
            while (start <= items.size()) {
                const auto plus = std::min(items.find('+', start), items.size());
                event.keys.push_back(pitch(items.substr(start, plus - start)));
                start = plus + 1;
            }
        }
        return event;
    }

    void readPhrase(const std::vector<std::string>& words, const std::vector<SourceLine>& body) {
        if (words.size() != 2) fail("expected: phrase <name>");
        if (phrases_.count(words[1]) != 0) fail("phrase named twice: " + words[1]);
        Phrase phrase;
        std::uint32_t inBar = 0;
        // Runs at each bar line and once at the end, so the last bar takes no bar line after it; a
        // trailing one would leave a bar of 0 ticks and fail. At 96 ticks a quarter and 4 beats, a
        // bar must hold 384.
        const auto closeBar = [&] {
            if (inBar != music_.score.ticksPerBar())
                fail("phrase " + words[1] + ": a bar holds " + std::to_string(inBar) +
                     " ticks, not " + std::to_string(music_.score.ticksPerBar()));
            inBar = 0;
        };
        for (const auto& line : body) {
            line_ = line.number;
            for (const auto& token : splitWords(line.text)) {
                if (token == "|") {
                    closeBar();
                    continue;
                }
                phrase.push_back(note(token));
                inBar += phrase.back().length;
            }
        }
        if (phrase.empty()) fail("phrase " + words[1] + " is empty");
        closeBar();
        phrases_[words[1]] = std::move(phrase);
    }

    void readTrack(const std::vector<std::string>& words, const std::vector<SourceLine>& body) {
        if (words.size() < 2 || words.size() % 2 != 0)
            fail("expected: track <name> <setting> <value> …");
        // The length check at the end compares the track with loopTicks(), which needs this value.
        if (music_.score.loopBars <= 0) fail("the loop length must be set before the tracks");
        ScoreTrack track;
        track.name = words[1];
        int velocity = 100;
        double gate = 0.9;
        bool hasChannel = false;
        for (std::size_t i = 2; i < words.size(); i += 2) {
            const auto& key = words[i];
            const auto& value = words[i + 1];
            if (key == "channel") {
                track.channel = static_cast<int>(integer(value, 1, 16));
                hasChannel = true;
            } else if (key == "program") {
                track.program = static_cast<int>(integer(value, 0, 127));
            } else if (key == "volume") {
                track.volume = static_cast<int>(integer(value, 0, 127));
            } else if (key == "pan") {
                track.pan = static_cast<int>(integer(value, 0, 127));
            } else if (key == "velocity") {
                velocity = static_cast<int>(integer(value, 1, 127));
            } else if (key == "gate") {
                gate = parseNumber(path_, line_, value);
                if (gate <= 0 || gate > 1) fail("gate must lie above 0 and at most 1");
            } else {
                fail("unknown track setting: " + key);
            }
        }
        if (!hasChannel) fail("track " + track.name + " names no channel");
        std::uint32_t now = 0;
        for (const auto& line : body) {
            line_ = line.number;
            for (const auto& word : splitWords(line.text)) {
                const auto star = word.find('*');
                const std::string name = word.substr(0, star);
                const long times =
                    star == std::string::npos ? 1 : integer(word.substr(star + 1), 1, 1000);
                const auto found = phrases_.find(name);
                if (found == phrases_.end())
                    fail("no phrase named " + name + " (phrases come before tracks)");
                for (long t = 0; t < times; ++t) {
                    for (const auto& event : found->second) {
                        // The gate shortens the sound, not the step: 48 ticks at 0.9 sound for 43,
                        // while now still moves on by 48. A tiny gate could round to 0, so at
                        // least 1 tick sounds.
                        const auto sounding = std::max<std::uint32_t>(
                            1, static_cast<std::uint32_t>(std::lround(event.length * gate)));
                        for (const int key : event.keys)
                            track.notes.push_back(
                                {now, sounding, key, event.velocity ? event.velocity : velocity});
                        now += event.length;
                    }
                }
            }
        }
        // Too short and too long both fail. With 384 ticks a bar and a loop of 8 bars, now must be
        // 3072.
        if (now != music_.score.loopTicks())
            fail("track " + track.name + " lasts " +
                 std::to_string(now / music_.score.ticksPerBar()) + " bars; the loop is " +
                 std::to_string(music_.score.loopBars));
        music_.score.tracks.push_back(std::move(track));
    }

    std::string path_;
    int line_ = 0;
    Music music_;
    std::map<std::string, Phrase> phrases_;
};

}  // namespace

Music loadMusic(const std::string& path) { return MusicReader(path).read(); }

}  // namespace datagen

/*
 * Parses the effects file line by line into a list of effects. An effect line appends an entry,
 * and each voice line after it is added to the entry appended last, so the order of lines decides
 * which voice belongs where. Fields start at the defaults of their structs and are overwritten by
 * name and value pairs. The first bad line ends the load through failAt with the path and line
 * number.
 */
#include "effect_source.h"

#include <map>

#include "source_text.h"

namespace datagen {

namespace {

const std::map<std::string, Waveform> kWaveforms{{"sine", Waveform::Sine},
                                                 {"square", Waveform::Square},
                                                 {"triangle", Waveform::Triangle},
                                                 {"saw", Waveform::Saw},
                                                 {"noise", Waveform::Noise}};

// Maps a field's name to a pointer into `v`, so the caller can assign any field in one loop; an
// unknown name gives nullptr. The pointer is good only while `v` lives.
double* voiceField(Voice& v, const std::string& name) {
    const std::map<std::string, double Voice::*> fields{{"start", &Voice::start},
                                                        {"length", &Voice::length},
                                                        {"pitch", &Voice::pitch},
                                                        {"glide", &Voice::glide},
                                                        {"level", &Voice::level},
                                                        {"attack", &Voice::attack},
                                                        {"decay", &Voice::decay},
                                                        {"release", &Voice::release},
                                                        {"duty", &Voice::duty},
                                                        {"cutoff", &Voice::cutoff},
                                                        {"vibrato-rate", &Voice::vibratoRate},
                                                        {"vibrato-depth", &Voice::vibratoDepth}};
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &(v.*(found->second));
}

// Keeps the ranges the synthesiser's arithmetic depends on; a voice lasts more than 0 and at most
// 10 seconds.
void checkVoice(const std::string& path, int line, const Voice& v) {
    if (v.start < 0 || v.length <= 0 || v.length > 10)
        failAt(path, line, "start or length out of range");
    // The glide divides by the pitch, so 0 is refused here, while a glide of 0 is valid and means
    // the pitch stays put.
    if (v.pitch <= 0 || v.glide < 0) failAt(path, line, "pitch must be above 0");
    if (v.duty <= 0 || v.duty >= 1) failAt(path, line, "duty must lie between 0 and 1");
    if (v.attack < 0 || v.decay < 0 || v.release < 0 || v.cutoff < 0)
        failAt(path, line, "times and cut-off cannot be negative");
}

}  // namespace

std::vector<Effect> loadEffects(const std::string& path) {
    std::vector<Effect> effects;
    for (const auto& line : readSourceLines(path)) {
        const auto words = splitWords(line.text);
        // Reading the first word without a test requires that readSourceLines yields no line
        // without words.
        if (words[0] == "effect") {
            // The keyword and file name make two words and each option adds two, so a valid count
            // is even: "effect bell10.wav rate 44100" has 4. This also keeps words[i + 1] in range
            // below.
            if (words.size() < 2 || words.size() % 2 != 0)
                failAt(path, line.number,
                       "expected: effect <file> [rate <Hz>] [fade <s>] [peak <dBFS>]");
            Effect effect;
            effect.file = words[1];
            for (std::size_t i = 2; i < words.size(); i += 2) {
                const double value = parseNumber(path, line.number, words[i + 1]);
                if (words[i] == "rate") {
                    if (value != 22050 && value != 44100)
                        failAt(path, line.number, "rate is 22050 or 44100");
                    effect.sampleRate = static_cast<int>(value);
                } else if (words[i] == "fade") {
                    effect.fade = value;
                } else if (words[i] == "peak") {
                    // 0 dBFS is already the largest 16-bit sample; a positive peak would scale
                    // beyond it.
                    if (value > 0) failAt(path, line.number, "peak above full scale");
                    effect.peakDbfs = value;
                } else {
                    failAt(path, line.number, "unknown effect field: " + words[i]);
                }
            }
            effects.push_back(effect);
        } else if (words[0] == "voice") {
            if (effects.empty()) failAt(path, line.number, "voice before any effect");
            if (words.size() < 2 || words.size() % 2 != 0)
                failAt(path, line.number, "expected: voice <waveform> <field> <value> …");
            const auto wave = kWaveforms.find(words[1]);
            if (wave == kWaveforms.end())
                failAt(path, line.number, "unknown waveform: " + words[1]);
            Voice voice;
            voice.wave = wave->second;
            for (std::size_t i = 2; i < words.size(); i += 2) {
                double* field = voiceField(voice, words[i]);
                // failAt must not return, since the next statement writes through the pointer.
                if (field == nullptr) failAt(path, line.number, "unknown voice field: " + words[i]);
                *field = parseNumber(path, line.number, words[i + 1]);
            }
            // Checked once all pairs are read, so defaults are covered too and the order of the
            // fields does not matter.
            checkVoice(path, line.number, voice);
            effects.back().voices.push_back(voice);
        } else {
            failAt(path, line.number, "expected an effect or a voice line");
        }
    }
    return effects;
}

}  // namespace datagen

// Faults in the readable sources are refused with the file, the line and what is wrong, so
// that whoever edits the art, the effects or the music finds the mistake at once.
#include <gtest/gtest.h>

#include <functional>

#include "effect_source.h"
#include "music_source.h"
#include "palette.h"
#include "picture.h"
#include "source_text.h"
#include "temp_dir.h"

namespace {

// One faulty source and the refusal it must cause.
struct BadSource {
    const char* what;
    std::string text;
    // Starts with the line number, so a right complaint on the wrong line fails too.
    std::string message;  // expected inside the error, after "<file>:"
};

// Defines just the keys '.' and 'r', which leaves 'q' free to serve as an unknown key in the
// picture cases.
const std::string kPalette = "# p\n. clear clear\nr red #ff0000\n";

// Writes the text to src.txt, runs the loader on it and expects a SourceError. Any other exception
// passes through here and fails the whole test.
void expectRefused(const BadSource& c, const std::function<void(const std::string&)>& load) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("src.txt", c.text);
    try {
        load(dir.file("src.txt"));
        // Reached when the loader returns normally. It records the failure and lets the remaining
        // cases run.
        ADD_FAILURE() << "accepted";
    } catch (const datagen::SourceError& error) {
        // A substring search, because the path before src.txt varies with the temporary directory
        // and the message may continue after the expected part.
        EXPECT_NE(std::string(error.what()).find("src.txt:" + c.message), std::string::npos)
            << error.what();
    }
}

TEST(SourceErrorsTest, PaletteFaultsAreRefusedWithTheirLine) {
    // The two colour faults differ: #12345 is a digit short, while #12345g has the right length
    // but a letter that is not hexadecimal. Where a duplicate is refused, the second use is named,
    // not the first.
    const BadSource cases[] = {
        {"short colour", "x dark #12345\n", "1: colour is not #RRGGBB"},
        {"not hex", ". clear clear\nx dark #12345g\n", "2: colour is not #RRGGBB"},
        {"key twice", ". clear clear\n. other #000000\n", "2: key used twice"},
        {"name twice", ". clear clear\nx clear #000000\n", "2: name used twice"},
        {"long key", "xy dark #000000\n", "1: expected: <key character>"},
        {"missing colour", "x dark\n", "1: expected: <key character>"},
    };
    for (const auto& c : cases)
        expectRefused(c, [](const std::string& path) { datagen::Palette::load(path); });
}

TEST(SourceErrorsTest, PictureFaultsAreRefusedWithTheirLine) {
    const BadSource cases[] = {
        {"row too wide", "picture a 2 2\nrr\nrrr\n", "3: row is 3 wide, expected 2"},
        {"unknown key", "picture a 2 1\nrq\n", "2: unknown colour key 'q'"},
        {"too few rows", "picture a 2 3\nrr\nrr\n", "1: picture a has too few rows"},
        {"named twice", "picture a 1 1\nr\npicture a 1 1\nr\n", "3: picture named twice"},
        {"bad header", "pic a 1 1\nr\n", "1: expected: picture"},
        {"bad size", "picture a 0 1\n", "1: picture size out of range"},
    };
    TempDir dir;
    dir.write("p.txt", kPalette);
    // Loaded outside expectRefused, so a fault in the palette itself would stop the test instead
    // of passing for a refused picture.
    const auto palette = datagen::Palette::load(dir.file("p.txt"));
    for (const auto& c : cases)
        expectRefused(c, [&](const std::string& path) { datagen::loadPictures(path, palette); });
}

TEST(SourceErrorsTest, EffectFaultsAreRefusedWithTheirLine) {
    // Several cases sit on a limit: length 0 and duty 1 are themselves refused, and a peak of 0.5
    // dB lies above the 0 dB of full scale. The number 0.1s shows that a value must be used up to
    // its last character, not just begin with digits.
    const BadSource cases[] = {
        {"voice first", "voice sine length 0.1\n", "1: voice before any effect"},
        {"unknown wave", "effect a.wav\nvoice hum length 0.1\n", "2: unknown waveform: hum"},
        {"unknown field", "effect a.wav\nvoice sine loudness 1\n",
         "2: unknown voice field: loudness"},
        {"odd fields", "effect a.wav\nvoice sine length\n", "2: expected: voice"},
        {"bad number", "effect a.wav\nvoice sine length 0.1s\n", "2: not a number: 0.1s"},
        {"zero length", "effect a.wav\nvoice sine length 0\n", "2: start or length out of range"},
        {"duty", "effect a.wav\nvoice square duty 1\n", "2: duty must lie between 0 and 1"},
        {"rate", "effect a.wav rate 8000\n", "1: rate is 22050 or 44100"},
        {"peak over full scale", "effect a.wav peak 0.5\n", "1: peak above full scale"},
        {"stray line", "sound a.wav\n", "1: expected an effect or a voice line"},
    };
    for (const auto& c : cases)
        expectRefused(c, [](const std::string& path) { datagen::loadEffects(path); });
}

TEST(SourceErrorsTest, MusicFaultsAreRefusedWithTheirLine) {
    const std::string head = "tempo 120\nloop 1\n";  // lines 1 and 2
    // Lengths add up per bar: C4/2 alone gives 192 ticks, and C4/1 C4/4 gives 384 + 96 = 480,
    // refused although no bar line follows. B9 would be key 131, above 127. Faults of a whole
    // block name its first line, as with the phrase without end on 3. A resolution divisible by 16
    // keeps short notes on whole ticks: a dotted thirty-second is 3/16 of a quarter, 18 ticks at
    // 96 but 18.75 at 100.
    const BadSource cases[] = {
        {"short bar", head + "phrase p\nC4/2 | C4/1\nend\n",
         "4: phrase p: a bar holds 192 ticks, not 384"},
        {"long last bar", head + "phrase p\nC4/1 C4/4\nend\n",
         "4: phrase p: a bar holds 480 ticks"},
        {"no length", head + "phrase p\nC4\nend\n", "4: note without a length: C4"},
        {"odd length", head + "phrase p\nC4/3\nend\n", "4: length is not 1, 2, 4, 8, 16 or 32"},
        {"bad pitch", head + "phrase p\nH4/1\nend\n", "4: not a pitch or drum: H4"},
        {"pitch too high", head + "phrase p\nB9/1\nend\n", "4: pitch out of range: B9"},
        {"velocity", head + "phrase p\nC4/1@200\nend\n", "4: 200 is outside 1 to 127"},
        {"no end", head + "phrase p\nC4/1\n", "3: phrase without end"},
        {"unknown phrase", head + "phrase p\nC4/1\nend\ntrack T channel 1\nq\nend\n",
         "7: no phrase named q"},
        {"track too long", head + "phrase p\nC4/1\nend\ntrack T channel 1\np p\nend\n",
         "7: track T lasts 2 bars; the loop is 1"},
        {"no channel", head + "phrase p\nC4/1\nend\ntrack T program 1\np\nend\n",
         "6: track T names no channel"},
        {"channel 17", head + "phrase p\nC4/1\nend\ntrack T channel 17\np\nend\n",
         "6: 17 is outside 1 to 16"},
        {"gate", head + "phrase p\nC4/1\nend\ntrack T channel 1 gate 0\np\nend\n",
         "6: gate must lie above 0"},
        {"loop after tracks", "phrase p\nC4/1\nend\ntrack T channel 1\np\nend\n",
         "4: the loop length must be set"},
        {"no tracks", head, "2: no tracks"},
        {"tempo", "tempo 1000\n", "1: tempo outside 20 to 400"},
        {"resolution", "resolution 100\n", "1: resolution must be a multiple of 16"},
        {"unknown setting", "speed 3\n", "1: unknown setting: speed"},
    };
    // The loaded music is dropped, since these cases are about the exception alone.
    for (const auto& c : cases)
        expectRefused(c, [](const std::string& path) { datagen::loadMusic(path); });
}

}  // namespace

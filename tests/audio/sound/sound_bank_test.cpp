// The sound bank against a scripted output and in-memory files: slot choice, loading and its
// failures, the once-per-frame rule, copies of sounding effects, and teardown.
#include "sound_bank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "fake_sound.h"
#include "sound_load_result.h"
#include "wav_bytes.h"

using namespace wavbytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::string effect(int n) { return "data\\fx" + std::to_string(n) + ".wav"; }

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        bank.emplace(output, files);
        ASSERT_EQ(bank->initialize(&window), 0);
        log.clear();
    }

    // A small valid file whose samples tell the effects apart.
    void addFile(const std::string& name, std::uint8_t marker = 0x80) {
        files.files[name] = wav({marker, 0x7F, marker, 0x7F});
    }

    // Loads fx<first> .. fx<last> (one slot each, in order).
    void loadEffects(int first, int last) {
        for (int n = first; n <= last; ++n) {
            addFile(effect(n));
            ASSERT_EQ(bank->load(effect(n).c_str()), sound_load::kLoaded);
        }
    }

    const SoundSlot& slot(int index) const { return bank->slot(index); }
    FakeBuffer& bufferOf(int index) { return output.buffer(slot(index).buffer); }

    int window = 0;
    EventLog log;
    FakeSoundOutput output{log};
    FakeFileSource files{log};
    std::optional<SoundBank> bank;
};

TEST(SoundBankInitialize, ReportsHowTheOutputOpenedAndReleasesWhatExists) {
    struct Case {
        SoundOutput::OpenResult opened;
        std::int32_t result;
        bool outputReleasedAtTeardown;
    };
    for (const Case& c : {Case{SoundOutput::OpenResult::Opened, 0, true},
                          Case{SoundOutput::OpenResult::CannotCreate, 1, false},
                          Case{SoundOutput::OpenResult::RefusesWindow, 2, true}}) {
        SCOPED_TRACE(c.result);
        EventLog log;
        FakeSoundOutput output(log);
        FakeFileSource files(log);
        output.openResult = c.opened;
        int window = 0;
        {
            SoundBank bank(output, files);
            EXPECT_EQ(bank.initialize(&window), c.result);
            EXPECT_EQ(output.openedWith, &window);
            for (int i = 0; i < SoundBank::kSlotCount; ++i) {
                EXPECT_TRUE(bank.slot(i).name.empty());
                EXPECT_EQ(bank.slot(i).buffer, nullptr);
                EXPECT_EQ(bank.slot(i).playedThisFrame, 0);
            }
        }
        if (c.outputReleasedAtTeardown) {
            EXPECT_THAT(log, ElementsAre("open", "release output"));
        } else {
            EXPECT_THAT(log, ElementsAre("open"));
        }
    }
}

TEST_F(SoundBankTest, LoadHandsTheFormatAndSamplesToANewBufferOnce) {
    files.files["data\\bell10.wav"] =
        wav({1, 2, 3, 4, 5, 6}, {.channels = 2, .rate = 11025, .bits = 8});
    EXPECT_EQ(bank->load("data\\bell10.wav"), sound_load::kLoaded);
    EXPECT_THAT(log, ElementsAre("read data\\bell10.wav", "create #1", "fill #1"));
    EXPECT_EQ(slot(0).name, "data\\bell10.wav");
    const FakeBuffer& buffer = bufferOf(0);
    EXPECT_EQ(buffer.byteCount, 6u);
    EXPECT_EQ(buffer.samples, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(buffer.format.channels, 2);
    EXPECT_EQ(buffer.format.samplesPerSec, 11025u);
    EXPECT_EQ(buffer.format.blockAlign, 2);

    // A name already loaded is not read again.
    EXPECT_EQ(bank->load("data\\bell10.wav"), sound_load::kLoaded);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(output.made(), 1);
}

TEST_F(SoundBankTest, NamesAreComparedByteForByteOverTheirWholeLength) {
    const std::string longName = "data\\" + std::string(300, 'a') + ".wav";
    const std::string names[] = {"data\\bell10.wav", "data\\BELL10.wav", "data\\bell10.wa",
                                 "data/bell10.wav", longName};
    for (const std::string& name : names) addFile(name);
    for (const std::string& name : names) EXPECT_EQ(bank->load(name.c_str()), sound_load::kLoaded);

    EXPECT_EQ(output.made(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(slot(i).name, names[i]);
        EXPECT_EQ(bank->findSlot(names[i]), i);
    }
    EXPECT_EQ(bank->findSlot("data\\bell10.wav2"), -1);
    EXPECT_EQ(bank->findSlot("data\\bell1"), -1);
}

TEST_F(SoundBankTest, FailedLoadsLeaveTheSlotFreeAndAreRetriedOnTheNextRequest) {
    struct Case {
        std::string what;
        std::optional<Bytes> file;  // none: the file does not exist
        std::function<void(FakeSoundOutput&)> script;
        std::int32_t result;
    };
    const Bytes fmt = chunk("fmt ", fmt18());
    const Bytes data = chunk("data", {1, 2});
    const auto none = [](FakeSoundOutput&) {};
    const Case cases[] = {
        {"missing file", std::nullopt, none, sound_load::kCannotOpen},
        {"not a WAVE form", riff("AVI ", cat({fmt, data})), none, sound_load::kNoWaveForm},
        {"no fmt chunk", riff("WAVE", data), none, sound_load::kNoFormatChunk},
        {"not PCM", riff("WAVE", cat({chunk("fmt ", fmt18({.tag = 2})), data})), none,
         sound_load::kBadFormat},
        {"data before fmt", riff("WAVE", cat({data, fmt})), none, sound_load::kNoDataChunk},
        {"short data", riff("WAVE", cat({fmt, rawChunk("data", 9, {1, 2})})), none,
         sound_load::kShortData},
        {"buffer refused", wav({1, 2}), [](FakeSoundOutput& o) { o.refuseCreate = true; },
         sound_load::kBufferRefused},
        {"buffer cannot be filled", wav({1, 2}), [](FakeSoundOutput& o) { o.refuseFill = true; },
         sound_load::kBufferRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventLog events;
        FakeSoundOutput out(events);
        FakeFileSource disk(events);
        SoundBank fresh(out, disk);
        ASSERT_EQ(fresh.initialize(&window), 0);
        if (c.file) disk.files["data\\fx.wav"] = *c.file;
        c.script(out);

        EXPECT_EQ(fresh.load("data\\fx.wav"), c.result);
        EXPECT_EQ(fresh.findSlot("data\\fx.wav"), -1);
        EXPECT_TRUE(fresh.slot(0).name.empty());
        EXPECT_EQ(fresh.slot(0).buffer, nullptr);
        EXPECT_EQ(out.liveBuffers(), 0);

        // Nothing plays, nothing is marked, and the file is read once more.
        events.clear();
        fresh.play("data\\fx.wav");
        EXPECT_EQ(std::count(events.begin(), events.end(), "read data\\fx.wav"), 1);
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.starts_with("start"); }),
                  0);
        EXPECT_EQ(fresh.slot(0).playedThisFrame, 0);
    }
}

TEST(SoundBankWithoutOutput, RefusesToMakeBuffers) {
    EventLog log;
    FakeSoundOutput output(log);
    FakeFileSource files(log);
    files.files["data\\fx.wav"] = wav({1, 2});
    output.openResult = SoundOutput::OpenResult::CannotCreate;
    SoundBank bank(output, files);
    ASSERT_EQ(bank.initialize(nullptr), 1);
    EXPECT_EQ(bank.load("data\\fx.wav"), sound_load::kBufferRefused);
    bank.play("data\\fx.wav");
    EXPECT_EQ(output.made(), 0);
}

TEST_F(SoundBankTest, FullTableOfIdleSoundsGivesTheLowestIdleSlotToANewLoad) {
    loadEffects(0, 31);
    bank->play(effect(0).c_str());  // slot 0 stays busy
    bank->play(effect(1).c_str());  // slot 1 is started and marked this frame, then ends
    output.finish(2);
    addFile("data\\new.wav");
    log.clear();

    EXPECT_EQ(bank->load("data\\new.wav"), sound_load::kLoaded);
    // The old buffer goes before the new file is even read.
    EXPECT_THAT(log, ElementsAre("release #2", "read data\\new.wav", "create #33", "fill #33"));
    EXPECT_EQ(slot(1).name, "data\\new.wav");
    EXPECT_EQ(slot(1).playedThisFrame, 0);  // the load cleared the mark of the slot it took
    EXPECT_EQ(bank->findSlot(effect(1)), -1);

    // The new effect starts in this same frame; the displaced one is read again on request,
    // displacing the next idle sound in its turn.
    log.clear();
    bank->play("data\\new.wav");
    bank->play(effect(1).c_str());
    EXPECT_THAT(log, ElementsAre("start #33", "release #3", "read " + effect(1), "create #34",
                                 "fill #34", "start #34"));
    EXPECT_EQ(slot(2).name, effect(1));
}

TEST_F(SoundBankTest, FullTableOfSoundingBuffersRefusesLoadsAndCopies) {
    loadEffects(0, 31);
    for (int n = 0; n <= 31; ++n) bank->play(effect(n).c_str());
    bank->beginFrame();
    addFile("data\\new.wav");
    log.clear();

    EXPECT_EQ(bank->load("data\\new.wav"), sound_load::kNoSlot);
    bank->play(effect(0).c_str());  // needs a copy; there is no room for one
    EXPECT_THAT(log, IsEmpty());    // the file was not even opened
    EXPECT_EQ(slot(0).playedThisFrame, 0);
    EXPECT_EQ(output.made(), 32);
}

TEST_F(SoundBankTest, FailedLoadAfterAReclaimLeavesTheReclaimedSlotFree) {
    loadEffects(0, 31);
    log.clear();

    EXPECT_EQ(bank->load("data\\missing.wav"), sound_load::kCannotOpen);
    EXPECT_THAT(log, ElementsAre("release #1", "read data\\missing.wav"));
    EXPECT_TRUE(slot(0).name.empty());
    EXPECT_EQ(slot(0).buffer, nullptr);
    EXPECT_EQ(bank->findSlot(effect(0)), -1);

    // The free slot is taken next without displacing anything else.
    log.clear();
    addFile("data\\new.wav");
    EXPECT_EQ(bank->load("data\\new.wav"), sound_load::kLoaded);
    EXPECT_THAT(log, ElementsAre("read data\\new.wav", "create #33", "fill #33"));
    EXPECT_EQ(slot(0).name, "data\\new.wav");
}

TEST_F(SoundBankTest, AnEffectStartsOncePerFrameThenOverlapsItselfThroughCopies) {
    addFile("data\\bell10.wav");

    // Frame 1: loaded on demand and started once however often it is asked for.
    bank->play("data\\bell10.wav");
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, ElementsAre("read data\\bell10.wav", "create #1", "fill #1", "start #1"));
    EXPECT_EQ(slot(0).playedThisFrame, 1);

    // Frame 2: the own buffer still sounds, so each request starts one more copy; the mark
    // lands on the copy slot and never stops the next request.
    bank->beginFrame();
    EXPECT_EQ(slot(0).playedThisFrame, 0);
    log.clear();
    bank->play("data\\bell10.wav");
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log,
                ElementsAre("duplicate #1 as #2", "start #2", "duplicate #1 as #3", "start #3"));
    EXPECT_EQ(slot(0).playedThisFrame, 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(slot(i).name, "DupeWave");
        EXPECT_EQ(slot(i).playedThisFrame, 1);
        EXPECT_EQ(bufferOf(i).copyOf, 1);
    }
    EXPECT_EQ(bank->findSlot("data\\bell10.wav"), 0);

    // Frame 3: the own buffer has ended and is started again; the copies keep their slots.
    bank->beginFrame();
    output.finish(1);
    log.clear();
    bank->play("data\\bell10.wav");
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, ElementsAre("start #1"));
    EXPECT_EQ(slot(1).name, "DupeWave");
}

TEST_F(SoundBankTest, CopiesTakeAFreeSlotFirstAndThenOnlyAnIdleCopySlot) {
    addFile("data\\bell10.wav");
    bank->play("data\\bell10.wav");  // #1 in slot 0, sounding throughout
    bank->beginFrame();
    bank->play("data\\bell10.wav");  // copy #2 in slot 1
    output.finish(2);

    // An idle copy at a lower index does not stop a free slot from being taken first.
    bank->beginFrame();
    log.clear();
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, ElementsAre("duplicate #1 as #3", "start #3"));
    EXPECT_EQ(slot(2).buffer, &output.buffer(3));

    // With no free slot left, the lowest idle copy slot is reclaimed, never an idle sound.
    loadEffects(3, 31);
    bank->beginFrame();
    log.clear();
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, ElementsAre("release #2", "duplicate #1 as #33", "start #33"));
    EXPECT_EQ(slot(1).name, "DupeWave");
    EXPECT_EQ(slot(1).buffer, &output.buffer(33));

    // All copies sounding: the request is dropped and the idle sounds stay.
    bank->beginFrame();
    log.clear();
    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, IsEmpty());
    for (int n = 3; n <= 31; ++n) EXPECT_EQ(bank->findSlot(effect(n)), n);
}

TEST_F(SoundBankTest, RefusedCopyLeavesNoSlotClaimingABuffer) {
    addFile("data\\bell10.wav");
    bank->play("data\\bell10.wav");  // #1 in slot 0
    bank->beginFrame();
    bank->play("data\\bell10.wav");  // copy #2 in slot 1
    output.finish(2);
    loadEffects(2, 31);
    bank->beginFrame();
    output.refuseDuplicate = true;
    log.clear();

    bank->play("data\\bell10.wav");
    EXPECT_THAT(log, ElementsAre("release #2", "duplicate refused #1"));
    EXPECT_TRUE(slot(1).name.empty());
    EXPECT_EQ(slot(1).buffer, nullptr);
    EXPECT_EQ(slot(1).playedThisFrame, 0);
    EXPECT_EQ(slot(0).playedThisFrame, 0);

    bank.reset();  // the fake reports any buffer released twice
    EXPECT_EQ(output.liveBuffers(), 0);
}

TEST_F(SoundBankTest, TeardownReleasesEverySoundAndCopyBeforeTheOutput) {
    addFile("data\\a.wav");
    addFile("data\\b.wav");
    bank->play("data\\a.wav");
    bank->load("data\\b.wav");
    bank->beginFrame();
    bank->play("data\\a.wav");  // copy #3 while #1 sounds
    log.clear();

    bank.reset();
    EXPECT_THAT(log, ElementsAre("release #1", "release #2", "release #3", "release output"));
}

// The empty name matches the first free slot, which holds no buffer: nothing is loaded or
// started (and nothing is asked of a buffer that is not there).
TEST_F(SoundBankTest, EmptyNamePlaysNothing) {
    EXPECT_EQ(bank->load(""), sound_load::kLoaded);
    bank->play("");
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(slot(0).playedThisFrame, 0);
}

}  // namespace

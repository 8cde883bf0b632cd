#include "instruments.h"

#include <array>

namespace synth {
namespace {

// General MIDI groups programs in families of eight; each family gets one sound here, and
// the synth leads get a sound each, since game music leans on them.
struct ProgramRange {
    std::uint8_t first;
    std::uint8_t last;
    Instrument instrument;
};

//                                   attack decay sustain release
constexpr EnvelopeShape kPluckEnv{1, 250, 0, 80};
constexpr EnvelopeShape kBellEnv{1, 500, 0, 300};
constexpr EnvelopeShape kOrganEnv{5, 100, 900, 40};
constexpr EnvelopeShape kBassEnv{2, 300, 850, 30};
constexpr EnvelopeShape kLeadEnv{2, 200, 700, 40};
constexpr EnvelopeShape kStringEnv{60, 400, 800, 200};
constexpr EnvelopeShape kWindEnv{20, 200, 850, 60};

constexpr std::array kProgramTable{
    ProgramRange{0, 7, {Wave::Pulse25, kPluckEnv, 8000}},        // piano: plucked
    ProgramRange{8, 15, {Wave::Bell, kBellEnv, 9000}},           // chromatic percussion: bell
    ProgramRange{16, 23, {Wave::Organ, kOrganEnv, 9000}},        // organ
    ProgramRange{24, 31, {Wave::Pulse25, kPluckEnv, 8000}},      // guitar: plucked
    ProgramRange{32, 39, {Wave::Triangle, kBassEnv, 12000}},     // bass: triangle
    ProgramRange{40, 55, {Wave::Saw, kStringEnv, 6000}},         // strings and ensemble
    ProgramRange{56, 63, {Wave::Pulse25, kLeadEnv, 6500}},       // brass
    ProgramRange{64, 71, {Wave::Pulse12, kWindEnv, 6500}},       // reed
    ProgramRange{72, 79, {Wave::Flute, kWindEnv, 10000}},        // pipe: flute
    ProgramRange{80, 80, {Wave::Square, kLeadEnv, 7000}},        // square lead
    ProgramRange{81, 81, {Wave::Saw, kLeadEnv, 7000}},           // sawtooth lead
    ProgramRange{82, 87, {Wave::Pulse25, kLeadEnv, 6500}},       // other leads
    ProgramRange{88, 95, {Wave::Triangle, kStringEnv, 10000}},   // pads
    ProgramRange{96, 103, {Wave::Triangle, kStringEnv, 10000}},  // synth effects
    ProgramRange{104, 111, {Wave::Pulse25, kPluckEnv, 8000}},    // ethnic: plucked
    ProgramRange{112, 119, {Wave::Bell, kBellEnv, 9000}},        // percussive: bell
    ProgramRange{120, 127, {Wave::Triangle, kLeadEnv, 8000}},    // sound effects
};

//                                   start end sweep tone noise bright decay peak
constexpr DrumSound kKick{150, 45, 30, 1000, 50, false, 120, 16000};
constexpr DrumSound kSnare{190, 175, 20, 350, 800, false, 70, 11000};
constexpr DrumSound kClap{1000, 1000, 1, 0, 900, false, 35, 9000};
constexpr DrumSound kSideStick{420, 400, 5, 700, 300, false, 15, 9000};
constexpr DrumSound kClosedHat{1000, 1000, 1, 0, 1000, true, 18, 5000};
constexpr DrumSound kPedalHat{1000, 1000, 1, 0, 1000, true, 35, 4500};
constexpr DrumSound kOpenHat{1000, 1000, 1, 0, 1000, true, 120, 5000};
constexpr DrumSound kCrash{1000, 1000, 1, 0, 1000, true, 450, 6000};
constexpr DrumSound kRide{520, 520, 1, 250, 750, true, 300, 5000};
constexpr DrumSound kLowTom{150, 90, 40, 1000, 100, false, 150, 13000};
constexpr DrumSound kMidTom{210, 130, 40, 1000, 100, false, 150, 12000};
constexpr DrumSound kHighTom{290, 180, 40, 1000, 100, false, 150, 11000};

}  // namespace

const Instrument& instrumentOfProgram(std::uint8_t program) {
    for (const ProgramRange& range : kProgramTable) {
        if (program >= range.first && program <= range.last) {
            return range.instrument;
        }
    }
    return kProgramTable.front().instrument;  // programs above 127 do not reach here
}

const DrumSound& drumOfNote(std::uint8_t note) {
    switch (note) {
        case 35:
        case 36: return kKick;
        case 37: return kSideStick;
        case 38:
        case 40: return kSnare;
        case 41:
        case 43: return kLowTom;
        case 42: return kClosedHat;
        case 44: return kPedalHat;
        case 45:
        case 47: return kMidTom;
        case 46: return kOpenHat;
        case 48:
        case 50: return kHighTom;
        case 49:
        case 52:
        case 55:
        case 57: return kCrash;
        case 51:
        case 53:
        case 59: return kRide;
        default: return kClap;  // the rest of the kit: a short burst of noise
    }
}

Instrument drumInstrument(const DrumSound& drum) {
    return {Wave::Drum, {1, drum.decayMs, 0, drum.decayMs}, drum.peak};
}

}  // namespace synth

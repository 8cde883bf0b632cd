// A RankingPlatform double for the ranking tests: answers field reads from a table, records
// every call in order and throws in place of ending the process.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ranking_platform.h"
#include "ranking_texts.h"

// Thrown by the double in place of ending the process, so that the routine cannot go on.
struct ProgramEnded {
    std::int32_t status;
};

// Answers field reads from a script and records every call in order.
class RecordingPlatform final : public RankingPlatform {
public:
    std::map<std::int32_t, std::string> fields;
    std::vector<std::string> calls;

    std::string readField(std::int32_t controlId, std::size_t maxBytes) override {
        calls.push_back("readField " + std::to_string(controlId) + " " + std::to_string(maxBytes));
        return fields[controlId].substr(0, maxBytes);
    }
    void showMessage(const char* text, const char* caption) override {
        calls.push_back(std::string("showMessage ") + text + " | " + caption);
    }
    void openAddress(const std::string& address) override {
        calls.push_back("openAddress " + address);
    }
    [[noreturn]] void endProgram(std::int32_t status) override {
        calls.push_back("endProgram " + std::to_string(status));
        throw ProgramEnded{status};
    }
};

// The calls the Send action makes, as the double records them.
inline const std::string kReadName = "readField 1000 199";
inline const std::string kReadComment = "readField 1001 199";
inline const std::string kAskForName =
    std::string("showMessage ") + ranking_texts::kNameMissing + " | " + ranking_texts::kCaption;
inline const std::string kBadScoreMessage =
    std::string("showMessage ") + ranking_texts::kBadScore + " | " + ranking_texts::kCaption;

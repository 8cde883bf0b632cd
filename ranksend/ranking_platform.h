// The seam between the ranking request and the window system: the few things the Send
// action needs from the dialog, the message box, the shell and the process. The Windows
// realisation wraps the dialog window; the tests use a recording double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ranking_resource_ids.h"

// Control ids of the dialog's two edit boxes.
inline constexpr std::int32_t kNameFieldId = IDC_NAME;
inline constexpr std::int32_t kCommentFieldId = IDC_COMMENT;

class RankingPlatform {
public:
    virtual ~RankingPlatform() = default;

    // The text of the dialog's control `controlId` as code page 932 bytes, at most
    // `maxBytes` of them; empty when the control has no text.
    virtual std::string readField(std::int32_t controlId, std::size_t maxBytes) = 0;

    // A message box owned by the dialog with an OK button; returns once it is dismissed.
    // Both texts are zero-terminated code page 932 bytes.
    virtual void showMessage(const char* text, const char* caption) = 0;

    // Hands `address` (already in its hand-off form: printable ASCII only) to the shell to
    // open in the default browser, with no owner window and the window hidden. Whether that
    // worked is not reported.
    virtual void openAddress(const std::string& address) = 0;

    // Ends the process with `status`. Never returns (a test double throws instead).
    [[noreturn]] virtual void endProgram(std::int32_t status) = 0;
};

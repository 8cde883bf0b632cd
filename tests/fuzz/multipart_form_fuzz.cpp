// The upload form's reader from any boundary and body: it never reads outside the body, and
// what it accepts is a list of named parts whose contents are pieces of the body that never
// hold the delimiter, at most the part limit of them; what it refuses has a reason.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "multipart_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string boundary = provider.ConsumeRandomLengthString(80);
    const std::string body = provider.ConsumeRemainingBytesAsString();

    const std::optional<std::string> taken =
        ranking::formBoundary("multipart/form-data; boundary=\"" + boundary + "\"");
    if (taken) {
        FUZZ_CHECK(*taken == boundary);
        FUZZ_CHECK(!taken->empty() && taken->size() <= 70);
    }

    const ranking::FormParse form = ranking::parseForm(body, boundary);
    if (!form.parts) {
        FUZZ_CHECK(!form.error.empty());
        return 0;
    }
    FUZZ_CHECK(form.error.empty());
    FUZZ_CHECK(!boundary.empty());
    FUZZ_CHECK(!form.parts->empty() && form.parts->size() <= ranking::kMaxFormParts);
    const std::string delimiter = "\r\n--" + boundary;
    std::size_t contentBytes = 0;
    for (const ranking::FormPart& part : *form.parts) {
        FUZZ_CHECK(!part.name.empty());
        FUZZ_CHECK(part.content.find(delimiter) == std::string::npos);
        FUZZ_CHECK(body.find(part.content) != std::string::npos);
        contentBytes += part.content.size();
    }
    FUZZ_CHECK(contentBytes < body.size());
    return 0;
}

// The strict reader of upload forms, and how a request body becomes a replay.
#include <gtest/gtest.h>

#include <string>

#include "multipart_form.h"
#include "replay_submission.h"

using ranking::formBoundary;
using ranking::parseForm;

namespace {

// A body as a browser sends one file field.
std::string fileForm(const std::string& boundary, const std::string& content,
                     const std::string& name = "replay") {
    // The line break before the closing boundary belongs to the boundary and not to the content,
    // so empty content still makes a well-formed form whose one part holds zero bytes.
    return "--" + boundary +
           "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"; filename=\"score.rep\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
           content + "\r\n--" + boundary + "--\r\n";
}

TEST(FormBoundary, TakesTheBoundaryOfFormDataOnly) {
    struct Case {
        std::string contentType;
        std::optional<std::string> boundary;
    };
    // A quoted boundary may hold spaces and punctuation, but not a space at its end or a
    // semicolon. The 71 letters are one more than the 70 characters that MIME allows. A boundary
    // given twice is refused, so no choice between the two is ever made.
    const Case cases[] = {
        {"multipart/form-data; boundary=----WebKitFormBoundaryAbC123", "----WebKitFormBoundaryAbC123"},
        {"Multipart/Form-Data;boundary=\"a b'()+_,-./:=?\"", "a b'()+_,-./:=?"},
        {"multipart/form-data; charset=utf-8; boundary=x", "x"},
        {"multipart/form-data", std::nullopt},
        {"multipart/form-data; boundary=", std::nullopt},
        {"multipart/form-data; boundary=\"\"", std::nullopt},
        {"multipart/form-data; boundary=" + std::string(71, 'a'), std::nullopt},
        {"multipart/form-data; boundary=\"ends with space \"", std::nullopt},
        {"multipart/form-data; boundary=\"semi;colon\"", std::nullopt},
        {"multipart/form-data; boundary=a; boundary=b", std::nullopt},
        {"multipart/mixed; boundary=x", std::nullopt},
        {"application/octet-stream", std::nullopt},
        {"multipart/form-data; boundary=\"unclosed", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(formBoundary(c.contentType), c.boundary) << c.contentType;
}

TEST(ParseForm, ReadsTheFieldsOfABrowsersForm) {
    std::string binary;
    // Every byte value occurs once, among them NUL, CR and LF, so a reader that treated the
    // content as text or as a C string would fail the comparison at the end.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    binary += "\r\n-b\r\n--";  // near-boundaries inside the content are content
    // The second part varies what a sender may do: its field name is in lower case and its name
    // parameter has no quotes. The content ends in a line break, two dashes and then "x", which
    // differs from the boundary only in that last letter. No line break follows the closing
    // boundary here, whereas fileForm adds one, and both are accepted.
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello"
                             "\r\n--b\r\ncontent-disposition: form-data; name=replay; "
                             "filename=\"score.rep\"\r\nContent-Type: application/octet-stream"
                             "\r\n\r\n" + binary + "x\r\n--b--";
    const ranking::FormParse form = parseForm(body, "b");
    // The two ASSERTs guard the lines below, which dereference the parts and index them up to 1.
    ASSERT_TRUE(form.parts) << form.error;
    ASSERT_EQ(form.parts->size(), 2u);
    EXPECT_EQ((*form.parts)[0].name, "note");
    EXPECT_FALSE((*form.parts)[0].hasFilename);
    EXPECT_EQ((*form.parts)[0].content, "hello");
    EXPECT_EQ((*form.parts)[1].name, "replay");
    EXPECT_EQ((*form.parts)[1].filename, "score.rep");
    EXPECT_EQ((*form.parts)[1].contentType, "application/octet-stream");
    EXPECT_EQ((*form.parts)[1].content, binary + "x");
}

TEST(ParseForm, RefusesAnythingButTheOneLayout) {
    // This part is well formed, so a body built around it is refused for what surrounds it.
    const std::string part = "Content-Disposition: form-data; name=\"replay\"\r\n\r\ndata";
    std::string manyParts;
    // The loop runs through kMaxFormParts itself, which makes one part more than the limit. Each
    // is valid and the form is closed properly, leaving the count as the only reason to refuse.
    for (std::size_t i = 0; i <= ranking::kMaxFormParts; ++i)
        manyParts += "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n";
    manyParts += "--b--\r\n";
    const std::string refused[] = {
        "",
        "preamble\r\n--b\r\n" + part + "\r\n--b--",               // bytes before the first boundary
        "--b\r\n" + part + "\r\n--b--\r\nepilogue",              // bytes after the last
        "--b\r\n" + part + "\r\n--b",                            // no closing "--"
        "--b\r\n" + part,                                        // no end at all
        "--b\r\n" + part + "\r\n--bx\r\n",                       // a longer boundary
        "--b\r\nContent-Disposition: form-data; name=\"replay\"\r\ndata\r\n--b--",  // no blank line
        "--b\r\n\r\ndata\r\n--b--",                              // no header fields
        "--b\r\nContent-Disposition: attachment; name=\"replay\"\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data\r\n\r\nd\r\n--b--",           // no name
        "--b\r\nContent-Disposition: form-data; name=\"\"\r\n\r\nd\r\n--b--",  // empty name
        "--b\r\nContent-Disposition: form-data; name=\"a\"; name=\"b\"\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\"; size=3\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\r\n\r\nd\r\n--b--",  // unclosed quote
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nContent-Disposition: form-data; "
        "name=\"a\"\r\n\r\nd\r\n--b--",                           // a repeated field
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nX-Other: 1\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nContent-Type:\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nbroken\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nX: a\rb\r\n\r\nd\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\"; " + std::string(1100, 'x') +
            "\r\n\r\nd\r\n--b--",                                 // a part head too long
        manyParts,
    };
    for (const std::string& body : refused) {
        const ranking::FormParse form = parseForm(body, "b");
        // The bodies run to more than a thousand bytes, so a failure prints just the first 200.
        EXPECT_FALSE(form.parts) << body.substr(0, 200);
        EXPECT_FALSE(form.error.empty());
    }
    // With an empty boundary this body would be consistent: it opens with "--" and closes with
    // "----". The refusal is therefore due to the empty boundary itself.
    EXPECT_FALSE(parseForm("--\r\n" + part + "\r\n----", "").parts);
}

TEST(ReplayFromBody, TakesTheFileItselfOrTheFormsOneReplayField) {
    // The length of 6 is needed because the literal holds a NUL: without it the string would end
    // after "GRPL", and the test would no longer cover a zero byte in a replay.
    const std::string replay = std::string("GRPL\0\x01", 6) + "rest";
    const ranking::ReplayBody raw = ranking::replayFromBody("application/octet-stream", replay);
    ASSERT_TRUE(raw.bytes);
    EXPECT_EQ(*raw.bytes, replay);
    const ranking::ReplayBody form =
        ranking::replayFromBody("multipart/form-data; boundary=XyZ", fileForm("XyZ", replay));
    ASSERT_TRUE(form.bytes) << form.error;
    // The file comes out of the form byte for byte, the same as when it is sent as the whole body.
    EXPECT_EQ(*form.bytes, replay);

    struct Case {
        std::string contentType;
        std::string body;
        int status;
    };
    // A content type that is neither of the two accepted ones gives 415, even when the body is a
    // good replay or the type is empty. With an accepted type, a body that yields no replay gives
    // 400: it is empty, its field is called "file", or its parts are divided by "Other" while the
    // header announces "XyZ".
    const Case refused[] = {
        {"application/x-www-form-urlencoded", "replay=x", 415},
        {"", replay, 415},
        {"text/plain", replay, 415},
        {"application/octet-stream", "", 400},                                  // nothing sent
        {"multipart/form-data; boundary=XyZ", fileForm("XyZ", ""), 400},        // no file chosen
        {"multipart/form-data; boundary=XyZ", fileForm("XyZ", replay, "file"), 400},
        {"multipart/form-data; boundary=XyZ", fileForm("Other", replay), 400},
    };
    for (const Case& c : refused) {
        const ranking::ReplayBody body = ranking::replayFromBody(c.contentType, c.body);
        EXPECT_FALSE(body.bytes) << c.contentType;
        // The status is compared only for refusals; the accepted bodies above are judged by their
        // bytes.
        EXPECT_EQ(body.status, c.status) << c.contentType;
        EXPECT_FALSE(body.error.empty());
    }
}

}  // namespace

// Forms: the urlencoded body of text fields, the multipart body with a file, and a boundary
// that no field holds.
#include "engine/web/www_form.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(WebFormTest, TextFieldsAreUrlEncodedInOrder) {
    engine::WWWForm form;
    form.AddField("score", 120);
    form.AddField("name", "A & B=c");
    form.AddField("empty", "");
    // The space becomes "+", "&" becomes %26 and "=" becomes %3D, so the value cannot be read as
    // separators. An empty value keeps its name and its "=".
    EXPECT_EQ(Text(form.data()), "score=120&name=A+%26+B%3Dc&empty=");
    EXPECT_EQ(form.headers().at("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(WebFormTest, AFileMakesAMultipartBodyWhoseBoundaryNoFieldHolds) {
    engine::WWWForm form;
    // These bytes spell "--beatwheel-form-boundary" and then 0 and 1, so the form has to lengthen
    // its boundary, here with "-x".
    form.AddBinaryData("source", {'-', '-', 'b', 'e', 'a', 't', 'w', 'h', 'e', 'e', 'l', '-', 'f', 'o', 'r', 'm', '-', 'b',
                                  'o', 'u', 'n', 'd', 'a', 'r', 'y', 0, 1},
                       "shot.png", "image/png");
    form.AddField("message", "");
    const std::string type = form.headers().at("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=\"", 0), 0u);
    // Takes what stands between the quotes: 57 characters in all with the first quote at 30 leave
    // 57 - 30 - 2 = 25.
    const std::string boundary = type.substr(type.find('"') + 1, type.size() - type.find('"') - 2);
    EXPECT_EQ(boundary, "beatwheel-form-boundary-x");
    const std::string body = Text(form.data());
    EXPECT_EQ(body.find("--" + boundary + "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"shot.png\"\r\n"
                        "Content-Type: image/png\r\n\r\n--beatwheel-form-boundary"),
              0u);
    // The empty field still gets a part of its own, and the last boundary ends in "--".
    EXPECT_NE(body.find("name=\"message\"\r\n\r\n\r\n--" + boundary + "--\r\n"), std::string::npos);
}

}  // namespace

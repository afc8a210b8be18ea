// WWWForm: the fields of a form posted with WWW: texts and files.
//
//   engine::WWWForm form;
//   form.AddField("message", "");
//   form.AddBinaryData("source", png, "screenshot.png", "image/png");
//   auto www = std::make_shared<engine::WWW>(url, form.data(), form.headers());
//
// Without a file the body is application/x-www-form-urlencoded (names and values escaped as
// WWW::EscapeURL does, "&" between fields); with one it is multipart/form-data with a
// boundary that appears in no field, each part with its name (and file name and type).
// Fields keep the order added; a name may repeat.
#pragma once

#include "engine/web/www.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WWWForm {
public:
    struct Field {
        std::string name;
        std::vector<std::uint8_t> value;
        std::string fileName;  // empty for a text field
        std::string mimeType;
    };

    void AddField(std::string_view name, std::string_view value);
    void AddField(std::string_view name, int value) { AddField(name, std::to_string(value)); }
    // A file; the type defaults to application/octet-stream.
    void AddBinaryData(std::string_view name, std::vector<std::uint8_t> contents, std::string_view fileName = "",
                       std::string_view mimeType = "");

    const std::vector<Field>& fields() const { return fields_; }
    // The body and the Content-Type header it needs.
    std::vector<std::uint8_t> data() const;
    WWW::Headers headers() const;

private:
    bool multipart() const;
    std::string Boundary() const;

    std::vector<Field> fields_;
};

}  // namespace engine

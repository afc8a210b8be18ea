/*
 * Collects form fields and turns them into a request body with the matching Content-Type header. A
 * single field with a file name moves the whole form from URL-encoded text to multipart parts.
 * Body and header each work out that choice, and the boundary, from the fields as they stand, so
 * adding a field between the two calls can leave a header that does not fit the body.
 */
#include "engine/web/www_form.h"

#include <algorithm>

namespace engine {

void WWWForm::AddField(std::string_view name, std::string_view value) {
    fields_.push_back({std::string(name), std::vector<std::uint8_t>(value.begin(), value.end()), {}, {}});
}

void WWWForm::AddBinaryData(std::string_view name, std::vector<std::uint8_t> contents, std::string_view fileName,
                            std::string_view mimeType) {
    // With no file name given, the field name stands in, because multipart() recognises a file by
    // its non-empty file name.
    fields_.push_back({std::string(name), std::move(contents), fileName.empty() ? std::string(name) : std::string(fileName),
                       mimeType.empty() ? "application/octet-stream" : std::string(mimeType)});
}

bool WWWForm::multipart() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return !f.fileName.empty(); });
}

std::string WWWForm::Boundary() const {
    // A boundary no field contains: lengthen it until none does.
    std::string boundary = "beatwheel-form-boundary";
    // Captures the boundary by reference, so each round of the loop below searches for the
    // lengthened text. The loop ends because the boundary at last outgrows the longest value.
    auto contains = [&boundary](const std::vector<std::uint8_t>& bytes) {
        return std::search(bytes.begin(), bytes.end(), boundary.begin(), boundary.end()) != bytes.end();
    };
    while (std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return contains(f.value); })) boundary += "-x";
    return boundary;
}

std::vector<std::uint8_t> WWWForm::data() const {
    std::string out;
    if (!multipart()) {
        for (const Field& f : fields_) {
            // Even an empty name and value add "=", so out is empty only before the first field.
            if (!out.empty()) out += '&';
            out += WWW::EscapeURL(f.name) + "=" + WWW::EscapeURL(std::string(f.value.begin(), f.value.end()));
        }
        return {out.begin(), out.end()};
    }
    const std::string boundary = Boundary();
    std::vector<std::uint8_t> body;
    auto put = [&body](std::string_view text) { body.insert(body.end(), text.begin(), text.end()); };
    for (const Field& f : fields_) {
        put("--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"");
        if (!f.fileName.empty()) put("; filename=\"" + f.fileName + "\"\r\nContent-Type: " + f.mimeType);
        put("\r\n\r\n");
        body.insert(body.end(), f.value.begin(), f.value.end());
        put("\r\n");
    }
    put("--" + boundary + "--\r\n");
    return body;
}

WWW::Headers WWWForm::headers() const {
    if (!multipart()) return {{"Content-Type", "application/x-www-form-urlencoded"}};
    return {{"Content-Type", "multipart/form-data; boundary=\"" + Boundary() + "\""}};
}

}  // namespace engine

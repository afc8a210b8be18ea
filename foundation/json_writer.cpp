// The text writers of the JSON model: a one-line form and an indented form. Every leaf is
// written as a quoted text; the output reads back through JsonNode::Parse into the same tree.
#include "foundation/json_node.h"

namespace {

constexpr char kArrayOpen = '[';
constexpr char kArrayClose = ']';
constexpr char kObjectOpen = '{';
constexpr char kObjectClose = '}';
constexpr char kSeparator = ',';
constexpr char kQuote = '"';
// Both key separators carry the key's closing quote, so the object writers add only the opening
// one themselves.
constexpr std::string_view kKeySeparator = "\":";
constexpr std::string_view kKeySeparatorIndented = "\": ";
constexpr char kLineBreak = '\n';
constexpr std::string_view kIndentStep = "  ";

// A separator goes in front of a child once the container's own text is longer than its
// opening (at most two characters one-line, three indented): so before every child but the
// first, counting what the children wrote.
constexpr std::size_t kOneLineOpeningLimit = 2;
constexpr std::size_t kIndentedOpeningLimit = 3;

// Copies unescaped stretches whole: run marks where the pending stretch begins, and the default
// case continues the for loop, so ordinary bytes only lengthen it. For a"b the quote at index 1
// flushes a, adds \" and sets run to 2, and the final append writes b.
void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* replacement = nullptr;
        switch (text[i]) {
            case '\\': replacement = "\\\\"; break;
            case '"': replacement = "\\\""; break;
            case '\n': replacement = "\\n"; break;
            case '\r': replacement = "\\r"; break;
            case '\t': replacement = "\\t"; break;
            case '\b': replacement = "\\b"; break;
            case '\f': replacement = "\\f"; break;
            default: continue;
        }
        out.append(text.data() + run, i - run);
        out += replacement;
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

const JsonNode& Require(const JsonNodePtr& node) { return *node; }

}  // namespace

std::string JsonNode::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void JsonArray::AppendText(std::string& out) const {
    // out may already hold the text of enclosing containers, so the length is measured from here.
    // After a first child as short as "" it is 3, above the limit of 2, and the second child gets
    // its comma.
    const std::size_t start = out.size();
    out += kArrayOpen;
    for (const auto& child : children_) {
        if (out.size() - start > kOneLineOpeningLimit) out += kSeparator;
        Require(child).AppendText(out);
    }
    out += kArrayClose;
}

void JsonArray::AppendIndentedText(std::string& out, std::string_view indent) const {
    const std::size_t start = out.size();
    std::string inner;
    out += kArrayOpen;
    for (const auto& child : children_) {
        if (out.size() - start > kIndentedOpeningLimit) out += kSeparator;
        out += kLineBreak;
        out += indent;
        out += kIndentStep;
        // Built at the first child, so an empty container makes no string, and reused for the
        // others. The children receive it as a view, so it has to outlive their calls; each level
        // adds two spaces.
        if (inner.empty()) inner.append(indent).append(kIndentStep);
        Require(child).AppendIndentedText(out, inner);
    }
    // Written for an empty array too, which therefore takes two lines.
    out += kLineBreak;
    out += indent;
    out += kArrayClose;
}

void JsonObject::AppendText(std::string& out) const {
    const std::size_t start = out.size();
    out += kObjectOpen;
    for (const Slot& member : members_) {
        if (out.size() - start > kOneLineOpeningLimit) out += kSeparator;
        out += kQuote;
        // Keys need the same escaping as values, or a quote inside one would end it early.
        AppendEscaped(out, member.key());
        out += kKeySeparator;
        Require(member.node).AppendText(out);
    }
    out += kObjectClose;
}

void JsonObject::AppendIndentedText(std::string& out, std::string_view indent) const {
    const std::size_t start = out.size();
    std::string inner;
    out += kObjectOpen;
    for (const Slot& member : members_) {
        if (out.size() - start > kIndentedOpeningLimit) out += kSeparator;
        out += kLineBreak;
        out += indent;
        out += kIndentStep;
        out += kQuote;
        AppendEscaped(out, member.key());
        out += kKeySeparatorIndented;
        if (inner.empty()) inner.append(indent).append(kIndentStep);
        Require(member.node).AppendIndentedText(out, inner);
    }
    out += kLineBreak;
    out += indent;
    out += kObjectClose;
}

void JsonValue::AppendText(std::string& out) const {
    // An absent text differs from an empty one, which is written as "". Nothing is rolled back on
    // the throw: out keeps what the enclosing containers have already appended.
    if (!hasText_) throw engine::NullReferenceError("Cannot write a JSON value whose text is absent");
    out += kQuote;
    AppendEscaped(out, View());
    out += kQuote;
}

// The container has already written the line break and indent, so a value has no use for the
// indent.
void JsonValue::AppendIndentedText(std::string& out, std::string_view) const { AppendText(out); }

#include "foundation/json_parser.h"

#include "foundation/json_arena.h"

#include "engine/runtime/text.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Characters that end a run of plain text, outside and inside quotes.
constexpr std::array<bool, 256> MakeStops(bool inQuotes) {
    std::array<bool, 256> t{};
    t['"'] = t['\\'] = t['\r'] = t['\n'] = true;
    if (!inQuotes) t['{'] = t['}'] = t['['] = t[']'] = t[':'] = t[','] = t[' '] = t['\t'] = true;
    return t;
}
constexpr std::array<bool, 256> kStopsOutside = MakeStops(false);
constexpr std::array<bool, 256> kStopsInside = MakeStops(true);

// The end of the run of plain text starting at `i` (the first stop, or `n`); `high` gets
// whether the run holds a byte past ASCII. Sixteen bytes at a time where the text allows.
template <bool kInQuotes>
std::size_t RunEnd(const char* text, std::size_t i, std::size_t n, bool& high) {
    const auto& stops = kInQuotes ? kStopsInside : kStopsOutside;
    unsigned highBits = 0;
#if defined(__SSE2__)
    auto eq = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(eq(bytes, '"'), eq(bytes, '\\')), _mm_or_si128(eq(bytes, '\r'), eq(bytes, '\n')));
        if constexpr (!kInQuotes) {
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(eq(bytes, '{'), eq(bytes, '}')), _mm_or_si128(eq(bytes, '['), eq(bytes, ']'))));
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(eq(bytes, ':'), eq(bytes, ',')), _mm_or_si128(eq(bytes, ' '), eq(bytes, '\t'))));
        }
        const unsigned stopMask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        const unsigned byteHigh = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (stopMask != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(stopMask));
            high = (highBits | (byteHigh & ((1u << at) - 1))) != 0;
            return i + at;
        }
        highBits |= byteHigh;
    }
#endif
    for (; i < n && !stops[static_cast<unsigned char>(text[i])]; ++i) highBits |= static_cast<unsigned char>(text[i]) & 0x80;
    high = highBits != 0;
    return i;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    explicit Parser(std::string_view text) : arena_(text.size()), text_(text) {}

    JsonNodePtr Run() {
        const std::size_t n = text_.size();
        std::size_t i = 0;
        while (i < n) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            const auto& stops = inQuotes_ ? kStopsInside : kStopsOutside;
            if (!stops[c]) {
                bool high = false;
                const std::size_t end = inQuotes_ ? RunEnd<true>(text_.data(), i, n, high) : RunEnd<false>(text_.data(), i, n, high);
                AppendText(text_.substr(i, end - i), high);
                i = end;
                continue;
            }
            switch (c) {
                case '{':
                case '[': Open(c == '{'); break;
                case '}':
                case ']': Close(); break;
                case ':':
                    FlushSurrogate();
                    // A name that is one run of the text stays a view of it; one collected in
                    // the token's buffer is copied out (both buffers kept for the next ones).
                    if (run_.empty()) pendingName_ = nameBuffer_.assign(token_);
                    else pendingName_ = run_;
                    ClearToken();
                    break;
                case ',':
                    FlushSurrogate();
                    if (!TokenEmpty()) AddToken(Current(), pendingName_);
                    pendingName_ = {};
                    ClearToken();
                    break;
                case '"':
                    if (inQuotes_) {
                        inQuotes_ = false;
                        break;
                    }
                    // An opening quote: the quoted run up to its first stop is read at once,
                    // and a closing quote right after it too.
                    inQuotes_ = true;
                    if (++i < n) {
                        bool high = false;
                        const std::size_t end = RunEnd<true>(text_.data(), i, n, high);
                        if (end != i) AppendText(text_.substr(i, end - i), high);
                        i = end;
                        if (i < n && text_[i] == '"') {
                            inQuotes_ = false;
                            ++i;
                        }
                    }
                    continue;
                case '\r':
                case '\n': break;
                case ' ':
                case '\t':
                    // Only reached outside quotes (inside they are plain text): skipped.
                    break;
                case '\\': i = Escape(i); continue;
            }
            ++i;
        }
        if (inQuotes_) throw engine::Error(std::string(JsonParser::kUnbalancedQuotes));
        // Containers still open at the end keep what they gathered, the innermost first.
        for (std::size_t k = stack_.size(); k-- > 0;) Fill(stack_[k]);
        return stack_.empty() ? closed_ : stack_.back().node;
    }

private:
    // The document's blocks, held while parsing: every node of the tree is made in them.
    class ArenaHold {
    public:
        explicit ArenaHold(std::size_t textBytes) : arena_(JsonArena::Open(textBytes)) {}
        ~ArenaHold() { arena_->Close(); }
        ArenaHold(const ArenaHold&) = delete;
        ArenaHold& operator=(const ArenaHold&) = delete;
        JsonArena* operator->() const noexcept { return arena_; }

    private:
        JsonArena* arena_;
    };

    struct Open_ {
        JsonNodePtr node;
        int depth;          // how many attached containers hold it, itself included
        std::size_t first;  // where its children start in gathered_
    };

    JsonNode* Current() const { return stack_.empty() ? closed_.get() : stack_.back().node.get(); }

    // The children of open containers are gathered here (the innermost container's last) and
    // moved in when it closes, so each container takes its storage once, at its size.
    // Additions to the container closed last go in at once.
    void Attach(JsonNode* container, std::string_view name, JsonNodePtr node) {
        const bool array = container->kind() == JsonNode::Kind::Array;
        if (!stack_.empty() && container == stack_.back().node.get()) {
            gathered_.emplace_back(array ? nullptr : NameAt(gathered_.size() - stack_.back().first, stack_.back().depth, name),
                                   std::move(node));
        } else if (array) {
            container->AddItem(std::move(node));
        } else {
            static_cast<JsonObject*>(container)->AddShared(arena_->Name(name), std::move(node));
        }
    }

    // Records in a row name their members alike and in the same order: the name the last
    // object at this depth had at this position is tried before the document's table.
    const JsonKey* NameAt(std::size_t position, int depth, std::string_view name) {
        const JsonKey*& recent = recentNames_[std::size_t(depth) % kRecentDepths][position % kRecentNames];
        if (recent == nullptr || !recent->Is(name, WordReadable(name))) recent = arena_->Name(name);
        return recent;
    }

    // Moves the gathered children of `open` into it, in order (a repeated key replaces the
    // earlier member, as adding one by one does).
    void Fill(Open_& open) {
        const std::size_t count = gathered_.size() - open.first;
        if (count != 0) {
            JsonNode* node = open.node.get();
            if (node->kind() == JsonNode::Kind::Array) {
                auto* array = static_cast<JsonArray*>(node);
                array->Reserve(count);
                for (std::size_t k = open.first; k < gathered_.size(); ++k) array->Append(std::move(gathered_[k].second));
            } else {
                auto* object = static_cast<JsonObject*>(node);
                object->Reserve(count);
                // Each name is marked as it goes in: only a name met twice is looked for.
                const std::uint32_t mark = ++fills_;
                for (std::size_t k = open.first; k < gathered_.size(); ++k) {
                    const JsonKey* name = gathered_[k].first;
                    if (name->mark == mark) {
                        object->AddShared(name, std::move(gathered_[k].second));
                    } else {
                        name->mark = mark;
                        object->AppendShared(name, std::move(gathered_[k].second));
                    }
                }
            }
        }
        gathered_.resize(open.first);
    }

    // The member name as written, less white space at either end (a copy only when there is
    // some to take off).
    std::string_view Name() {
        const std::string_view n = pendingName_;
        auto plain = [](unsigned char c) { return c > 0x20 && c < 0x80; };
        if (n.empty() || (plain(static_cast<unsigned char>(n.front())) && plain(static_cast<unsigned char>(n.back()))))
            return n;
        trimmedName_ = engine::Trim(n);
        return trimmedName_;
    }

    void Open(bool object) {
        JsonNodePtr node = object ? JsonNodePtr::Adopt(arena_->Make<JsonObject>()) : JsonNodePtr::Adopt(arena_->Make<JsonArray>());
        JsonNode* current = Current();
        // The depth counts open containers only. One attached to the container closed last
        // (with nothing open) becomes the result, and that closed container is let go, so
        // containers in a row never nest deeper than one.
        const int parentDepth = stack_.empty() ? 0 : stack_.back().depth;
        int depth = 1;
        if (current != nullptr) {
            const std::string_view name = Name();
            if (current->kind() == JsonNode::Kind::Array) {
                depth = parentDepth + 1;
                CheckDepth(depth);
                Attach(current, {}, node);
            } else if (!name.empty()) {
                depth = parentDepth + 1;
                CheckDepth(depth);
                Attach(current, name, node);
            }
        }
        stack_.push_back({std::move(node), depth, gathered_.size()});
        pendingName_ = {};
        ClearToken();
    }

    static void CheckDepth(int depth) {
        if (depth > JsonParser::kMaxDepth) throw engine::Error(std::string(JsonParser::kTooDeep));
    }

    void Close() {
        if (stack_.empty()) throw engine::Error(std::string(JsonParser::kTooManyClosingBrackets));
        FlushSurrogate();
        if (!TokenEmpty()) AddToken(stack_.back().node.get(), Name());
        Fill(stack_.back());
        Open_ closed = std::move(stack_.back());
        stack_.pop_back();
        pendingName_ = {};
        ClearToken();
        if (stack_.empty()) closed_ = std::move(closed.node);
    }

    // Adds the collected token as a value of `container` under `name`. The value copies it
    // into the document's blocks, so the token keeps its buffer for the next one.
    void AddToken(JsonNode* container, std::string_view name) {
        if (container != nullptr && container->kind() == JsonNode::Kind::Array) {
            Attach(container, {}, NewValue());
        } else if (!name.empty()) {
            // A name and value outside any container: the use of an absent node.
            if (container == nullptr) throw engine::NullReferenceError("JSON parse error: a member outside any container");
            Attach(container, name, NewValue());
        }
        ClearRun();
    }

    // A value of the token, made in the document's blocks.
    JsonNodePtr NewValue() {
        const std::string_view token = Token();
        // A token standing in the text with eight bytes after its start is copied as a word.
        return JsonNodePtr::Adopt(arena_->MakeValue(token, !run_.empty() && WordReadable(run_)));
    }

    // Whether eight bytes from the start of `part` lie in the text.
    bool WordReadable(std::string_view part) const {
        const auto at = reinterpret_cast<std::uintptr_t>(part.data());
        const auto start = reinterpret_cast<std::uintptr_t>(text_.data());
        return at >= start && at - start + JsonKey::kWordBytes <= text_.size();
    }

    // Handles the backslash at position i; returns the position after what it consumed.
    std::size_t Escape(std::size_t i) {
        const std::size_t n = text_.size();
        if (!inQuotes_) {
            // Outside quotes the backslash and the character after it are both dropped.
            if (i + 1 >= n) return n;
            std::size_t next = i + 1;
            engine::DecodeUtf8At(text_, next);
            return next;
        }
        if (i + 1 >= n) throw engine::Error(std::string(JsonParser::kTruncatedEscape));
        const char d = text_[i + 1];
        switch (d) {
            case 'b': AppendUnit('\b'); return i + 2;
            case 'f': AppendUnit('\f'); return i + 2;
            case 'n': AppendUnit('\n'); return i + 2;
            case 'r': AppendUnit('\r'); return i + 2;
            case 't': AppendUnit('\t'); return i + 2;
            case 'u': {
                if (n - (i + 2) < 4) throw engine::Error(std::string(JsonParser::kTruncatedEscape));
                std::uint32_t unit = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    int digit = HexDigit(text_[i + 2 + k]);
                    if (digit < 0) throw engine::FormatError(std::string(JsonParser::kBadHexEscape));
                    unit = unit * 16 + static_cast<std::uint32_t>(digit);
                }
                AppendUnit(static_cast<std::uint16_t>(unit));
                return i + 6;
            }
            default: {
                // Any other character stands for itself.
                std::size_t next = i + 1;
                const char32_t ch = engine::DecodeUtf8At(text_, next);
                FlushSurrogate();
                engine::AppendUtf8(TokenBuffer(), ch);
                return next;
            }
        }
    }

    // Appends a run of text; bytes that are not UTF-8 become U+FFFD, so every text in the
    // tree is valid UTF-8 (and writes and reads back unchanged).
    // A token that is one run of plain text is read where it stands in the text, not copied.
    void AppendText(std::string_view run, bool hasNonAscii) {
        FlushSurrogate();
        if (hasNonAscii && !engine::IsValidUtf8(run))
            TokenBuffer() += engine::SanitizeUtf8(run);
        else if (TokenEmpty())
            run_ = run;
        else
            TokenBuffer().append(run);
    }

    // Appends one UTF-16 code unit: a surrogate pair written as two escapes becomes one
    // character; a surrogate without its partner becomes U+FFFD.
    void AppendUnit(std::uint16_t unit) {
        if (highSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                char32_t cp = 0x10000 + ((static_cast<std::uint32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00u);
                highSurrogate_ = 0;
                engine::AppendUtf8(TokenBuffer(), cp);
                return;
            }
            FlushSurrogate();
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            engine::AppendUtf8(TokenBuffer(), engine::kReplacementCharacter);
        } else {
            engine::AppendUtf8(TokenBuffer(), unit);
        }
    }

    void FlushSurrogate() {
        if (highSurrogate_ != 0) {
            highSurrogate_ = 0;
            engine::AppendUtf8(TokenBuffer(), engine::kReplacementCharacter);
        }
    }

    // The token so far: a run still in the text, or what the buffer collected.
    std::string_view Token() const { return run_.empty() ? std::string_view(token_) : run_; }
    bool TokenEmpty() const { return run_.empty() && token_.empty(); }
    // The buffer, holding the token so far, for appending.
    std::string& TokenBuffer() {
        if (!run_.empty()) {
            token_.assign(run_);
            run_ = {};
        }
        return token_;
    }
    void ClearRun() {
        token_.clear();
        run_ = {};
    }
    void ClearToken() {
        ClearRun();
        highSurrogate_ = 0;
    }

    ArenaHold arena_;  // first, so it lets go after every node below
    std::string_view text_;
    std::vector<Open_> stack_;
    JsonNodePtr closed_;  // the container closed last with the stack empty
    std::vector<std::pair<const JsonKey*, JsonNodePtr>> gathered_;
    std::string token_;
    std::string_view run_;  // a token standing in the text as it is (token_ is then empty)
    std::string_view pendingName_;  // a view of the text or of nameBuffer_
    std::string nameBuffer_;
    std::string trimmedName_;
    static constexpr std::size_t kRecentNames = 32, kRecentDepths = 4;
    std::array<std::array<const JsonKey*, kRecentNames>, kRecentDepths> recentNames_{};
    std::uint32_t fills_ = 0;  // objects filled so far, the marks of their names
    std::uint16_t highSurrogate_ = 0;
    bool inQuotes_ = false;
};

}  // namespace

JsonNodePtr JsonNode::Parse(std::string_view text) { return Parser(text).Run(); }

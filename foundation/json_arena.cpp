#include "foundation/json_arena.h"

#include <algorithm>
#include <cstring>

JsonArena* JsonArena::Open(std::size_t expectedBytes) {
    // A tree takes a few times its text: the first block fits a small document whole.
    return new JsonArena(std::clamp(expectedBytes * 4, kMinBlock, kMaxBlock));
}

void JsonArena::Close() noexcept {
    closed_ = true;
    const std::int64_t handedBack = kBuilderHold - made_;
    if (live_.fetch_sub(handedBack, std::memory_order_acq_rel) == handedBack) delete this;
}

JsonArena::~JsonArena() {
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        ::operator delete(blocks_);
        blocks_ = next;
    }
}

void JsonArena::Grow(std::size_t atLeast) {
    const std::size_t size = std::max(nextBlock_, atLeast + sizeof(Block));
    auto* block = static_cast<Block*>(::operator new(size));
    block->next = blocks_;
    block->size = size;
    blocks_ = block;
    base_ = reinterpret_cast<char*>(block + 1);
    size_ = size - sizeof(Block);
    used_ = 0;
    nextBlock_ = std::min(nextBlock_ * 2, kMaxBlock);
}

JsonValue* JsonArena::MakeValue(std::string_view text) {
    JsonValue* value;
    if (text.size() <= JsonValue::kInlineText) {
        value = new (Allocate(sizeof(JsonValue), alignof(JsonValue))) JsonValue(text, nullptr);
    } else {
        void* at = Allocate(sizeof(JsonValue) + text.size(), alignof(JsonValue));
        char* storage = static_cast<char*>(at) + sizeof(JsonValue);
        std::memcpy(storage, text.data(), text.size());
        value = new (at) JsonValue(std::string_view(storage, text.size()), storage);
    }
    Adopt(value);
    return value;
}

const JsonKey* JsonArena::Name(std::string_view name) {
    const std::size_t n = name.size();
    const unsigned char first = n ? static_cast<unsigned char>(name[0]) : 0;
    const unsigned char last = n ? static_cast<unsigned char>(name[n - 1]) : 0;
    const unsigned char middle = n ? static_cast<unsigned char>(name[n / 2]) : 0;
    const std::size_t slot = (n * 131 + first * 31 + last * 7 + middle) % kNameSlots;
    const JsonKey* known = names_[slot];
    if (known != nullptr && known->view() == name) return known;
    void* at = Allocate(sizeof(JsonKey) + n, alignof(JsonKey));
    auto* key = new (at) JsonKey{static_cast<std::uint32_t>(n), false};
    std::memcpy(reinterpret_cast<char*>(key + 1), name.data(), n);
    names_[slot] = key;
    return key;
}

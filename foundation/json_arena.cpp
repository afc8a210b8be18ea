#include "foundation/json_arena.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define BW_JSON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_JSON_ASAN 1
#endif
#endif
#if defined(BW_JSON_ASAN)
#include <sanitizer/asan_interface.h>
#define BW_JSON_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define BW_JSON_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define BW_JSON_POISON(at, bytes) ((void)(at), (void)(bytes))
#define BW_JSON_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

// Whole blocks of documents that died, kept for the next documents: a fresh block's pages are
// faulted in and zeroed by the kernel one by one as the tree is written, which took about a
// third of a large parse. At most kSpareBlocks are kept; the rest go back to the heap. A kept
// block's bytes are poisoned for the address sanitizer, so a node read after its document
// went is still caught.
class SpareBlocks {
public:
    static constexpr std::size_t kSpareBlocks = 256;  // 16 MB of 64 KB blocks

    // A kept block, or null.
    void* Take() noexcept {
        std::lock_guard lock(mutex_);
        return count_ == 0 ? nullptr : kept_[--count_];
    }
    // Keeps `block` when there is room; false when there is none.
    bool Keep(void* block, std::size_t bytes) noexcept {
        std::lock_guard lock(mutex_);
        if (count_ == kSpareBlocks) return false;
        BW_JSON_POISON(block, bytes);
        kept_[count_++] = block;
        return true;
    }
    // Hands every kept block back to the heap.
    template <class Free>
    void Drop(std::size_t bytes, Free free) noexcept {
        std::lock_guard lock(mutex_);
        while (count_ != 0) {
            void* block = kept_[--count_];
            BW_JSON_UNPOISON(block, bytes);
            free(block);
        }
    }

private:
    std::mutex mutex_;
    std::array<void*, kSpareBlocks> kept_{};
    std::size_t count_ = 0;
};

// Never destroyed: a document may die during the program's exit, after static destructors.
SpareBlocks& Spares() {
    static SpareBlocks* spares = new SpareBlocks();
    return *spares;
}

}  // namespace

JsonArena* JsonArena::Open(std::size_t expectedBytes) {
    // A tree takes a few times its text: the first block fits a small document whole.
    return new JsonArena(std::clamp(expectedBytes * 4, kMinBlock, kMaxBlock));
}

void JsonArena::Close() noexcept {
    closed_ = true;
    names_ = {};  // only the builder looks names up
    const std::int64_t handedBack = kBuilderHold - made_;
    if (live_.fetch_sub(handedBack, std::memory_order_acq_rel) == handedBack) delete this;
}

JsonArena::~JsonArena() {
    // Blocks of the full size are kept for later documents; the first few (smaller) and
    // those of one long text go back to the heap.
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        if (blocks_->size != kMaxBlock || !Spares().Keep(blocks_, kMaxBlock)) FreeBlock(blocks_);
        blocks_ = next;
    }
}

void JsonArena::FreeBlock(void* block) noexcept { ::operator delete(block, std::align_val_t(kBlockAlign)); }

void JsonArena::DropSpareBlocks() noexcept { Spares().Drop(kMaxBlock, FreeBlock); }

void JsonArena::Grow(std::size_t atLeast) {
    const std::size_t size = std::max(nextBlock_, atLeast + sizeof(Block));
    void* memory = size == kMaxBlock ? Spares().Take() : nullptr;
    if (memory != nullptr) BW_JSON_UNPOISON(memory, size);
    else memory = ::operator new(size, std::align_val_t(kBlockAlign));
    auto* block = static_cast<Block*>(memory);
    block->size = size;
    block->next = blocks_;
    block->arena = this;
    blocks_ = block;
    base_ = reinterpret_cast<char*>(block + 1);
    size_ = size - sizeof(Block);
    used_ = 0;
    nextBlock_ = std::min(nextBlock_ * 2, kMaxBlock);
}

JsonValue* JsonArena::MakeValue(std::string_view text, bool wordReadable) {
    JsonValue* value;
    if (text.size() <= JsonValue::kInlineText) {
        value = new (Allocate(sizeof(JsonValue), alignof(JsonValue))) JsonValue(text, nullptr, wordReadable);
    } else {
        void* at = Allocate(sizeof(JsonValue) + text.size(), alignof(JsonValue));
        char* storage = static_cast<char*>(at) + sizeof(JsonValue);
        std::memcpy(storage, text.data(), text.size());
        value = new (at) JsonValue(std::string_view(storage, text.size()), storage);
    }
    Adopt(value);
    return value;
}

std::size_t JsonArena::HashName(std::string_view name) noexcept {
    if (name.size() <= sizeof(std::uint64_t)) {
        std::uint64_t h = (JsonKey::ShortWord(name) ^ name.size()) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29) ^ (h >> 47));
    }
    return std::hash<std::string_view>{}(name);
}

void JsonArena::GrowNames() {
    std::vector<const JsonKey*> old = std::move(names_);
    names_.assign(old.empty() ? kFirstNameSlots : old.size() * 2, nullptr);
    const std::size_t mask = names_.size() - 1;
    for (const JsonKey* key : old) {
        if (key == nullptr) continue;
        std::size_t at = HashName(key->view()) & mask;
        while (names_[at] != nullptr) at = (at + 1) & mask;
        names_[at] = key;
    }
}

const JsonKey* JsonArena::Name(std::string_view name) {
    if ((nameCount_ + 1) * 2 > names_.size()) GrowNames();
    const std::size_t mask = names_.size() - 1;
    std::size_t at = HashName(name) & mask;
    for (; names_[at] != nullptr; at = (at + 1) & mask) {
        const JsonKey* known = names_[at];
        if (known->Is(name)) return known;
    }
    void* storage = Allocate(JsonKey::BytesFor(name.size()), alignof(JsonKey));
    auto* key = new (storage) JsonKey{static_cast<std::uint32_t>(name.size()), false};
    key->Fill(name);
    names_[at] = key;
    ++nameCount_;
    return key;
}

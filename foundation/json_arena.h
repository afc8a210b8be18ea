// The blocks a parsed document keeps its nodes in, with their texts and member names.
//
//     JsonArena* arena = JsonArena::Open(text.size());
//     JsonNodePtr leaf = JsonNodePtr::Adopt(arena->MakeValue(token));  // node and text together
//     JsonObject* record = arena->Make<JsonObject>();
//     record->AddShared(arena->Name("price"), std::move(leaf));
//     arena->Close();                                         // the builder lets go
//
// A node comes with one reference, the builder's, to be taken over by JsonPtr::Adopt.
// The builder allocates from one thread, between Open and Close; every node placed here counts
// as one user of the blocks, and when the last of them dies (on any thread) after Close, the
// blocks go (whole ones are kept for later documents, up to 16 MB). Nothing in them is reused
// before that: a node that dies leaves its bytes, so a document holds at most what its parse
// placed here however long it is edited (what is written later comes from the heap). A name
// asked for twice while building is one name.
#pragma once

#include "foundation/json_node.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class JsonArena {
public:
    // A new arena, held by its builder; `expectedBytes` (the text's size) sizes the first block.
    static JsonArena* Open(std::size_t expectedBytes);
    // The builder lets go; the arena goes now if no node of it is left.
    void Close() noexcept;

    template <class T>
    T* Make() {
        T* node = new (Allocate(sizeof(T), alignof(T))) T();
        Adopt(node);
        return node;
    }
    // A value holding `text`, its bytes right after it when they do not fit inside; with
    // `wordReadable`, eight bytes from the text's start may be read whatever its size.
    JsonValue* MakeValue(std::string_view text, bool wordReadable = false);
    // The one copy of a member name in this document: while building, two names are the same
    // pointer exactly when they are the same text.
    const JsonKey* Name(std::string_view name);
    // Room for `count` objects of T, or null once the builder has let go.
    template <class T>
    T* Storage(std::size_t count) {
        if (closed_) return nullptr;
        return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
    }

    // Blocks of documents that died are kept (up to 16 MB) for the next documents to fill;
    // this hands them back to the heap.
    static void DropSpareBlocks() noexcept;

    // The arena of a node placed in one.
    static JsonArena* Of(const JsonNode* node) noexcept {
        const auto block = reinterpret_cast<std::uintptr_t>(node) & ~(kBlockAlign - 1);
        return reinterpret_cast<const Block*>(block)->arena;
    }

    // `count` nodes placed here have died.
    void Release(std::int64_t count) noexcept {
        if (live_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
    }

private:
    // Every block starts at a multiple of kBlockAlign, and a node always lies within the
    // first kBlockAlign bytes of its block: a node finds its arena in the block's header.
    struct Block {
        Block* next;
        JsonArena* arena;
        std::size_t size;  // header included
    };
    static constexpr std::uintptr_t kBlockAlign = 64 * 1024;
    // The builder's hold: larger than any count of nodes, so deaths while building never
    // reach zero; Close takes it back less the nodes made.
    static constexpr std::int64_t kBuilderHold = std::int64_t(1) << 62;
    // Blocks grow from the first (sized by the text) by doubling up to this size; a larger
    // piece (a long text with its node first) gets a block of its own.
    static constexpr std::size_t kMaxBlock = kBlockAlign;
    static constexpr std::size_t kMinBlock = 512;
    // The names made so far, while building: an open-addressed table, at most half full.
    static constexpr std::size_t kFirstNameSlots = 64;

    explicit JsonArena(std::size_t firstBlock) noexcept : nextBlock_(firstBlock) {}
    ~JsonArena();

    void* Allocate(std::size_t bytes, std::size_t align) {
        std::size_t at = (used_ + align - 1) & ~(align - 1);
        if (at + bytes > size_) {
            Grow(bytes + align);
            at = (used_ + align - 1) & ~(align - 1);
        }
        used_ = at + bytes;
        return base_ + at;
    }
    void Grow(std::size_t atLeast);
    static void FreeBlock(void* block) noexcept;
    static std::size_t HashName(std::string_view name) noexcept;
    void GrowNames();
    // A new node counts one holder already: the builder's (take it with JsonPtr::Adopt).
    void Adopt(JsonNode* node) noexcept {
        node->inArena_ = true;
        node->refs_.store(1, std::memory_order_relaxed);
        ++made_;
    }

    std::atomic<std::int64_t> live_{kBuilderHold};
    std::int64_t made_ = 0;
    bool closed_ = false;
    char* base_ = nullptr;  // the block being filled, after its header
    std::size_t used_ = 0;
    std::size_t size_ = 0;
    std::size_t nextBlock_;
    Block* blocks_ = nullptr;
    std::vector<const JsonKey*> names_;
    std::size_t nameCount_ = 0;
};

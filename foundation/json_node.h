// The JSON document model: a tree of reference-counted nodes read through one base type.
//
// Four kinds stand behind JsonNode: JsonArray, JsonObject, JsonValue (a leaf that keeps its
// value as text only) and JsonPendingNode, the placeholder handed out for a missing key or
// index. Every operation is declared on the base with a harmless default, so a reader can
// chain accesses (a key, then an index, then a typed read) without testing kinds; the typed
// views convert the text (a value's in place, without a copy) and never fail. A value keeps
// its integer and float views once read, until its text is written again.
//
// Nodes are held through JsonPtr<T>, a counted pointer (the count lives in the node) that
// throws engine::NullReferenceError when used while empty. Its comparison with nullptr is the model's own absent test: a
// placeholder on the left compares equal to nullptr, while nullptr on the left compares equal
// only to an empty pointer (see JsonNode::op_Equality).
//
// Ownership: a container holds its children strongly, a placeholder holds the node it was
// fetched from; the same node may sit in several containers. A container that is made to hold
// itself (directly or through a placeholder) is a cycle and is never freed. Destroying a tree
// never recurses, however deep it is.
//
// Memory: a parsed document keeps its nodes, their texts and its member names (each distinct
// name once) in blocks of its own (JsonArena); the blocks go when the last of those nodes goes,
// so a node kept after its root, or detached from it, stays valid. A node dies when nothing
// holds it, wherever it sits; nodes, texts and names written later come from the heap, so
// editing a document for a long time never grows its blocks. A text of up to eight bytes
// sits inside its value.
//
// All number texts (typed views and setters) use the invariant culture.
#pragma once

#include "engine/runtime/errors.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

class JsonNode;
class JsonArray;
class JsonObject;
class JsonValue;
class JsonPendingNode;

// A counted pointer to a node that throws engine::NullReferenceError when dereferenced empty.
// Copies from several threads at once are safe (the count is atomic).
template <class T>
class JsonPtr {
public:
    JsonPtr() noexcept = default;
    JsonPtr(std::nullptr_t) noexcept {}
    JsonPtr(const JsonPtr& other) noexcept : node_(other.node_) { Retain(); }
    JsonPtr(JsonPtr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JsonPtr(const JsonPtr<U>& other) noexcept : node_(other.get()) { Retain(); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JsonPtr(JsonPtr<U>&& other) noexcept : node_(other.Release()) {}
    ~JsonPtr() { Reset(); }
    JsonPtr& operator=(const JsonPtr& other) noexcept {
        JsonPtr(other).Swap(*this);
        return *this;
    }
    JsonPtr& operator=(JsonPtr&& other) noexcept {
        JsonPtr(std::move(other)).Swap(*this);
        return *this;
    }

    T* operator->() const {
        if (!node_) throw engine::NullReferenceError("Object reference not set to an instance of an object");
        return node_;
    }
    T& operator*() const { return *operator->(); }

    // The raw pointer, possibly null; never throws.
    T* get() const noexcept { return node_; }
    // True when the pointer holds no node at all (a placeholder is a node; see operator==).
    bool IsNull() const noexcept { return node_ == nullptr; }

    // A new reference to a node (null gives an empty pointer).
    static JsonPtr Share(T* node) noexcept {
        JsonPtr p;
        p.node_ = node;
        p.Retain();
        return p;
    }
    // Gives up the node without dropping its reference (the caller takes it over).
    T* Release() noexcept { return std::exchange(node_, nullptr); }
    // Takes over a reference counted for `node` by an earlier Release.
    static JsonPtr Adopt(T* node) noexcept {
        JsonPtr p;
        p.node_ = node;
        return p;
    }

    // Chained access: node["key"][0]->get_AsInt(). Throws NullReferenceError when empty.
    JsonPtr<JsonNode> operator[](std::string_view key) const;
    JsonPtr<JsonNode> operator[](int index) const;

private:
    void Swap(JsonPtr& other) noexcept { std::swap(node_, other.node_); }
    void Retain() const noexcept;
    void Reset() noexcept;

    T* node_ = nullptr;
};

using JsonNodePtr = JsonPtr<JsonNode>;

// A lazy sequence of a container's children: each step reads the container afresh (by
// position), so changing the container while walking it never reads freed storage.
class JsonChildren {
public:
    class iterator {
    public:
        using value_type = JsonNodePtr;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const JsonNode* owner, int index) : owner_(owner), index_(index) {}
        JsonNodePtr operator*() const;
        iterator& operator++() {
            ++index_;
            return *this;
        }
        void operator++(int) { ++index_; }
        bool operator==(std::default_sentinel_t) const;

    private:
        const JsonNode* owner_ = nullptr;
        int index_ = 0;
    };

    explicit JsonChildren(JsonNodePtr owner) : owner_(std::move(owner)) {}
    iterator begin() const { return iterator(owner_.get(), 0); }
    std::default_sentinel_t end() const { return {}; }

private:
    JsonNodePtr owner_;
};

class JsonArena;
struct JsonKey;

class JsonNode {
public:
    enum class Kind : std::uint8_t { Node, Array, Object, Value, Pending };

    JsonNode() noexcept : JsonNode(Kind::Node) {}
    virtual ~JsonNode();
    JsonNode(const JsonNode&) = delete;
    JsonNode& operator=(const JsonNode&) = delete;

    Kind kind() const noexcept { return kind_; }

    // Identity, except that a placeholder also equals absent.
    virtual bool Equals(const JsonNode* other) const;
    virtual std::size_t GetHashCode() const;
    // The one-line text form (a node of no kind writes a fixed literal).
    std::string ToString() const;
    // The indented text form; `indent` goes in front of the node's own closing line.
    std::string ToIndentedString(std::string_view indent = {}) const;

    virtual void Add(std::string key, JsonNodePtr node);
    virtual JsonNodePtr get_ItemByIndex(int index);
    virtual void set_ItemByIndex(int index, JsonNodePtr node);
    virtual JsonNodePtr get_ItemByKey(std::string_view key);
    virtual void set_ItemByKey(std::string key, JsonNodePtr node);
    virtual std::optional<std::string> get_Value() const;
    virtual void set_Value(std::optional<std::string> value);
    virtual int get_Count() const;
    virtual void AddItem(JsonNodePtr node);
    virtual JsonNodePtr RemoveByKey(std::string_view key);
    virtual JsonNodePtr RemoveAt(int index);
    virtual JsonNodePtr RemoveNode(JsonNodePtr node);
    JsonChildren get_Children();
    // Every node below this one, depth first, parents before their children.
    std::vector<JsonNodePtr> get_DeepChildren();

    virtual std::int32_t get_AsInt();
    virtual void set_AsInt(std::int32_t value);
    virtual std::int64_t get_AsLong();
    virtual void set_AsLong(std::int64_t value);
    virtual float get_AsFloat();
    virtual void set_AsFloat(float value);
    virtual double get_AsDouble();
    virtual void set_AsDouble(double value);
    virtual bool get_AsBool();
    virtual void set_AsBool(bool value);
    virtual JsonPtr<JsonArray> get_AsArray();
    virtual JsonPtr<JsonObject> get_AsObject();

    // Binary form: one tag byte per node, then its content.
    virtual void WriteBinary(engine::BinaryWriter& writer) const;
    static JsonNodePtr ReadBinary(engine::BinaryReader& reader);
    void SaveBinaryToStream(std::ostream& stream) const;
    void SaveBinaryToFile(const std::string& path) const;
    std::string SaveBinaryToBase64() const;
    static JsonNodePtr LoadBinaryFromStream(std::istream& stream);
    static JsonNodePtr LoadBinaryFromFile(const std::string& path);
    static JsonNodePtr LoadBinaryFromBase64(std::string_view text);
    // The compressed family is not available: each fails at once.
    void SaveCompressedToStream(std::ostream& stream) const;
    void SaveCompressedToFile(const std::string& path) const;
    std::string SaveCompressedToBase64() const;
    static JsonNodePtr LoadCompressedFromStream(std::istream& stream);
    static JsonNodePtr LoadCompressedFromFile(const std::string& path);
    static JsonNodePtr LoadCompressedFromBase64(std::string_view text);

    // The lenient text parser; the root container, or absent when the text holds none.
    static JsonNodePtr Parse(std::string_view text);
    // The escaping the writers apply to keys and values.
    static std::string Escape(std::string_view text);

    // A new value holding the text (absent stays absent).
    static JsonNodePtr op_ImplicitFromString(std::optional<std::string> text);
    // Absent for absent or a placeholder, otherwise get_Value (the empty text for a container).
    static std::optional<std::string> op_ImplicitToString(const JsonNode* node);
    static std::optional<std::string> op_ImplicitToString(const JsonNodePtr& node) {
        return op_ImplicitToString(node.get());
    }
    // True when b is absent and a is a placeholder; otherwise identity. Not symmetric.
    static bool op_Equality(const JsonNode* a, const JsonNode* b) noexcept {
        if (b == nullptr && a != nullptr && a->kind_ == Kind::Pending) return true;
        return a == b;
    }
    static bool op_Inequality(const JsonNode* a, const JsonNode* b) noexcept { return !op_Equality(a, b); }

    // The text a node of no kind writes, and the words the bool setter writes.
    static constexpr std::string_view kNodeLiteral = "JsonNode";
    static constexpr std::string_view kTrueWord = "true";
    static constexpr std::string_view kFalseWord = "false";

protected:
    explicit JsonNode(Kind kind) noexcept : kind_(kind) {}

    // The writers: append this node's text form to `out`.
    virtual void AppendText(std::string& out) const;
    virtual void AppendIndentedText(std::string& out, std::string_view indent) const;
    // Child access by position for get_Children (null when out of range).
    virtual JsonNodePtr ChildAt(int index) const;
    // A tree's teardown: the nodes still to empty (each pointer carries one reference), and
    // leaves freed in a row from one arena, handed back to it together.
    class Teardown {
    public:
        Teardown() = default;
        Teardown(const Teardown&) = delete;
        Teardown& operator=(const Teardown&) = delete;
        ~Teardown() { Flush(); }
        // Moves `node` to the list when it holds others; drops a leaf at once.
        void Take(JsonNodePtr& node) noexcept { Take(node.Release()); }
        // The same for a node whose reference the caller hands over (null: nothing).
        void Take(JsonNode* node) noexcept;
        // Room for `more` nodes still to empty, grown geometrically.
        void Reserve(std::size_t more) {
            const std::size_t needed = pending_.size() + more;
            if (needed > pending_.capacity()) pending_.reserve(std::max(needed, pending_.capacity() * 2));
        }

    private:
        friend class JsonNode;
        // Frees a node held by nothing whose references were taken; one in an arena is
        // counted with the run of nodes handed back to it together.
        void Free(JsonNode* node) noexcept;
        // A node of an arena has died (its destructor has run or has nothing to do).
        void Released(JsonNode* node) noexcept;
        void Flush() noexcept;

        std::vector<JsonNode*> pending_;
        JsonArena* arena_ = nullptr;
        std::int64_t released_ = 0;
    };
    // Moves out every reference this node holds, so a tree is torn down without recursion.
    virtual void TakeReferences(Teardown& teardown);
    // A new reference to this node.
    JsonNodePtr Self() noexcept { return JsonNodePtr::Share(this); }

public:
    // A node just made, seen by no one else, gets its maker's reference (for MakeJson).
    static void Born(JsonNode* node) noexcept { node->refs_.store(1, std::memory_order_relaxed); }

protected:
    // The blocks this node sits in, or null for a node on the heap.
    JsonArena* arena() const noexcept;

    friend class JsonChildren;
    friend class JsonArray;
    friend class JsonObject;
    friend class JsonPendingNode;
    friend class JsonArena;
    template <class>
    friend class JsonPtr;

private:
    void Retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; true when it was the last (the node is then to be freed).
    bool Unref() const noexcept {
        // Held only by the caller: nobody else can take a reference, so no atomic change needed.
        return refs_.load(std::memory_order_acquire) == 1 || refs_.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
    static void Drop(JsonNode* node) noexcept {
        if (node->Unref()) Destroy(node);
    }
    // Frees a node held by nothing, and every node below it held by nothing else.
    static void Destroy(JsonNode* node) noexcept;
    static void Free(JsonNode* node) noexcept;

    mutable std::atomic<std::uint32_t> refs_{0};
    Kind kind_;
    bool inArena_ = false;  // its arena is found from its address (JsonArena::Of)
};

// A member name: its bytes follow the header. One in an arena is shared by every member of
// that name in the document; one on the heap belongs to its member.
struct JsonKey {
    static_assert(std::endian::native == std::endian::little, "short names are compared as little-endian words");
    std::uint32_t size;
    bool onHeap;
    // Free for the builder of the document (the parser marks names already seen in an object).
    mutable std::uint32_t mark = 0;

    const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const noexcept { return {chars(), size}; }
    // Whether this name is `text`; most names fit one word, compared whole. With
    // `textWordReadable`, eight bytes from the text's start may be read whatever its size
    // (a name's own bytes always may: its room is at least kWordBytes).
    bool Is(std::string_view text, bool textWordReadable = false) const noexcept {
        if (text.size() != size) return false;
        if (size > kWordBytes) return std::memcmp(chars(), text.data(), size) == 0;
        if (size == 0) return true;
        std::uint64_t mine, theirs;
        std::memcpy(&mine, chars(), kWordBytes);
        if (textWordReadable) std::memcpy(&theirs, text.data(), kWordBytes);
        else theirs = ShortWord(text);
        return ((mine ^ theirs) << (8 * (kWordBytes - size))) == 0;
    }
    // A text of at most eight bytes as one word, its bytes gathered one by one (a copy of a
    // varying length into a word stalls the load that follows it).
    static std::uint64_t ShortWord(std::string_view text) noexcept {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < text.size(); ++i) word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
        return word;
    }
    static constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
    // The bytes a name of `size` takes, header included.
    static std::size_t BytesFor(std::size_t size) noexcept { return sizeof(JsonKey) + std::max(size, kWordBytes); }
    // Writes the name's bytes (`text`, of its size) after the header, a short one zero-padded.
    void Fill(std::string_view text) noexcept {
        char* at = reinterpret_cast<char*>(this + 1);
        if (text.size() < kWordBytes) std::memset(at + text.size(), 0, kWordBytes - text.size());
        std::memcpy(at, text.data(), text.size());
    }
    static const JsonKey* NewOnHeap(std::string_view text);
    static void Delete(const JsonKey* key) noexcept;
};

// A list whose storage is either the heap's (grown as a vector is) or a stretch of an arena
// handed to it once, at its parsed size; it moves to the heap when it outgrows that.
template <class T>
class JsonList {
public:
    JsonList() noexcept = default;
    JsonList(const JsonList&) = delete;
    JsonList& operator=(const JsonList&) = delete;
    ~JsonList() {
        clear();
        if (onHeap_) ::operator delete(data_);
    }

    T* begin() const noexcept { return data_; }
    T* end() const noexcept { return data_ + size_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](std::size_t i) const noexcept { return data_[i]; }

    void reserve(std::size_t count) {
        if (count > capacity_) MoveTo(count);
    }
    // Storage for `count` elements from an arena, for an empty list with none of its own.
    void UseArena(void* storage, std::size_t count) noexcept {
        if (data_ != nullptr) return;
        data_ = static_cast<T*>(storage);
        capacity_ = static_cast<std::uint32_t>(count);
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) MoveTo(capacity_ < 4 ? 4 : std::size_t(capacity_) * 2);
        T* made = new (data_ + size_) T(std::forward<Args>(args)...);
        ++size_;
        return *made;
    }
    void erase(std::size_t position) {
        for (std::size_t i = position; i + 1 < size_; ++i) data_[i] = std::move(data_[i + 1]);
        data_[--size_].~T();
    }
    void clear() noexcept {
        for (std::uint32_t i = 0; i < size_; ++i) data_[i].~T();
        size_ = 0;
    }
    // Empties the list without destroying its elements, for a caller that took over all they held.
    void Forget() noexcept { size_ = 0; }

private:
    void MoveTo(std::size_t count) {
        T* moved = static_cast<T*>(::operator new(count * sizeof(T)));
        for (std::uint32_t i = 0; i < size_; ++i) {
            new (moved + i) T(std::move(data_[i]));
            data_[i].~T();
        }
        if (onHeap_) ::operator delete(data_);
        data_ = moved;
        capacity_ = static_cast<std::uint32_t>(count);
        onHeap_ = true;
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    bool onHeap_ = false;
};

class JsonArray : public JsonNode {
public:
    JsonArray() noexcept : JsonNode(Kind::Array) {}
    ~JsonArray() override;

    void Add(std::string key, JsonNodePtr node) override;
    JsonNodePtr get_ItemByIndex(int index) override;
    void set_ItemByIndex(int index, JsonNodePtr node) override;
    JsonNodePtr get_ItemByKey(std::string_view key) override;
    void set_ItemByKey(std::string key, JsonNodePtr node) override;
    int get_Count() const override;
    JsonNodePtr RemoveAt(int index) override;
    JsonNodePtr RemoveNode(JsonNodePtr node) override;
    void WriteBinary(engine::BinaryWriter& writer) const override;

    JsonChildren GetEnumerator();
    JsonChildren::iterator begin() const { return JsonChildren::iterator(this, 0); }
    std::default_sentinel_t end() const { return {}; }

    // Adds a child at the end (AddItem without the virtual call).
    void Append(JsonNodePtr node) { children_.emplace_back(std::move(node)); }
    // Direct, unchecked access to the children, for readers that walk large arrays.
    std::span<const JsonNodePtr> children() const noexcept { return {children_.begin(), children_.size()}; }
    // Room for `count` children (while its document is being built, from the document's blocks).
    void Reserve(std::size_t count);

protected:
    void AppendText(std::string& out) const override;
    void AppendIndentedText(std::string& out, std::string_view indent) const override;
    JsonNodePtr ChildAt(int index) const override;
    void TakeReferences(Teardown& teardown) override;

private:
    JsonList<JsonNodePtr> children_;
};

class JsonObject : public JsonNode {
public:
    using Member = std::pair<std::string, JsonNodePtr>;

    // A member as the object keeps it: its name (shared within a parsed document) and node.
    struct Slot {
        const JsonKey* name;
        JsonNodePtr node;

        Slot(const JsonKey* n, JsonNodePtr v) noexcept : name(n), node(std::move(v)) {}
        Slot(Slot&& other) noexcept : name(std::exchange(other.name, nullptr)), node(std::move(other.node)) {}
        Slot& operator=(Slot&& other) noexcept {
            if (this != &other) {
                FreeName();
                name = std::exchange(other.name, nullptr);
                node = std::move(other.node);
            }
            return *this;
        }
        ~Slot() { FreeName(); }
        std::string_view key() const noexcept { return name->view(); }

    private:
        void FreeName() noexcept {
            if (name != nullptr && name->onHeap) JsonKey::Delete(name);
        }
    };

    // A lazy sequence of (key, node) pairs in member order; like JsonChildren, each step
    // reads the object afresh and yields a copy of the pair.
    class MemberIterator {
    public:
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        MemberIterator() = default;
        MemberIterator(const JsonObject* owner, int index) : owner_(owner), index_(index) {}
        Member operator*() const {
            const Slot& slot = owner_->members_[static_cast<std::size_t>(index_)];
            return {std::string(slot.key()), slot.node};
        }
        MemberIterator& operator++() {
            ++index_;
            return *this;
        }
        void operator++(int) { ++index_; }
        bool operator==(std::default_sentinel_t) const {
            return index_ >= static_cast<int>(owner_->members_.size());
        }

    private:
        const JsonObject* owner_ = nullptr;
        int index_ = 0;
    };
    class Members {
    public:
        explicit Members(JsonPtr<JsonObject> owner) : owner_(std::move(owner)) {}
        MemberIterator begin() const { return MemberIterator(owner_.get(), 0); }
        std::default_sentinel_t end() const { return {}; }

    private:
        JsonPtr<JsonObject> owner_;
    };

    JsonObject() noexcept : JsonNode(Kind::Object) {}
    ~JsonObject() override;

    void Add(std::string key, JsonNodePtr node) override;
    JsonNodePtr get_ItemByIndex(int index) override;
    void set_ItemByIndex(int index, JsonNodePtr node) override;
    JsonNodePtr get_ItemByKey(std::string_view key) override;
    void set_ItemByKey(std::string key, JsonNodePtr node) override;
    int get_Count() const override;
    JsonNodePtr RemoveByKey(std::string_view key) override;
    JsonNodePtr RemoveAt(int index) override;
    JsonNodePtr RemoveNode(JsonNodePtr node) override;
    void WriteBinary(engine::BinaryWriter& writer) const override;

    Members GetEnumerator();
    MemberIterator begin() const { return MemberIterator(this, 0); }
    std::default_sentinel_t end() const { return {}; }

    std::vector<std::string> GetKeys() const;
    std::unordered_map<std::string, std::optional<std::string>> ToStringDictionary() const;
    std::unordered_map<std::string, std::int64_t> ToLongDictionary() const;
    std::unordered_map<std::string, double> ToDoubleDictionary() const;
    std::unordered_map<std::string, std::int32_t> ToIntDictionary() const;

    // Direct, unchecked access to the members in order.
    std::span<const Slot> members() const noexcept { return {members_.begin(), members_.size()}; }
    // Room for `count` members (while its document is being built, from the document's blocks).
    void Reserve(std::size_t count);
    // Adds or replaces a member under a name its document's arena gave (JsonArena::Name).
    void AddShared(const JsonKey* name, JsonNodePtr node);
    // Adds a member under such a name, known to be new to this object.
    void AppendShared(const JsonKey* name, JsonNodePtr node) { Append(name, std::move(node)); }
    // The member's node, or null when the key is not a member (no placeholder).
    const JsonNode* Find(std::string_view key) const;

protected:
    void AppendText(std::string& out) const override;
    void AppendIndentedText(std::string& out, std::string_view indent) const override;
    JsonNodePtr ChildAt(int index) const override;
    void TakeReferences(Teardown& teardown) override;

private:
    // Position of the member with this key, or -1.
    int IndexOf(std::string_view key) const;
    void Append(const JsonKey* name, JsonNodePtr node);
    void EraseAt(std::size_t position);
    void RebuildIndex();

    JsonList<Slot> members_;
    // Kept while an object has more than a few dozen members; maps a key (the member's own
    // name, which never moves) to its position.
    std::unique_ptr<std::unordered_map<std::string_view, int>> index_;
};

class JsonValue : public JsonNode {
public:
    explicit JsonValue(std::optional<std::string> text) : JsonNode(Kind::Value) {
        if (text) Assign(*text);
    }
    explicit JsonValue(std::string text) : JsonNode(Kind::Value) { Assign(text); }
    explicit JsonValue(const char* text) : JsonNode(Kind::Value) {
        if (text) Assign(text);
    }
    explicit JsonValue(std::int32_t value);
    explicit JsonValue(double value);
    explicit JsonValue(float value);
    explicit JsonValue(bool value);
    ~JsonValue() override { FreeHeapText(); }

    std::optional<std::string> get_Value() const override {
        if (!hasText_) return std::nullopt;
        return std::string(View());
    }
    void set_Value(std::optional<std::string> value) override;
    // The typed views read the text in place; AsInt and AsFloat keep what they read beside
    // the text until it changes.
    std::int32_t get_AsInt() override;
    std::int64_t get_AsLong() override;
    float get_AsFloat() override;
    double get_AsDouble() override;
    bool get_AsBool() override;
    void WriteBinary(engine::BinaryWriter& writer) const override;

    // The text without a copy (absent: nullopt); valid until the text is written again.
    std::optional<std::string_view> text() const noexcept {
        if (!hasText_) return std::nullopt;
        return View();
    }

    // Texts up to this many bytes sit inside the value.
    static constexpr std::size_t kInlineText = 8;

protected:
    void AppendText(std::string& out) const override;
    void AppendIndentedText(std::string& out, std::string_view indent) const override;

private:
    friend class JsonArena;
    friend class JsonNode;
    // Bits of read_: the integer view, the float view has been read and kept.
    static constexpr std::uint8_t kIntRead = 1, kFloatRead = 2;

    // A value whose longer text already sits in `storage` (an arena's, never freed here). A
    // short text whose bytes can be read eight at a time (`wordReadable`) is copied as one word.
    JsonValue(std::string_view text, char* storage, bool wordReadable = false) noexcept;

    std::string_view View() const noexcept { return {size_ <= kInlineText ? inline_ : outside_, size_}; }
    // Writes the text: inside the value when short, over the old text's storage when that
    // is large enough, else into a heap buffer of its own.
    void Assign(std::string_view text);
    void FreeHeapText() noexcept;

    // The flags sit in the base's padding. Several threads may read one value at once: the
    // first read of a view stores it, then sets its bit (release); a read that sees the bit
    // (acquire) takes the stored number. Writers clear the bits and are never concurrent
    // with readers.
    bool hasText_ : 1 = false;
    bool heapText_ : 1 = false;  // outside_ is a heap buffer of capacity_ bytes, owned here
    std::atomic<std::uint8_t> read_{0};
    std::int32_t int_ = 0;
    float float_ = 0.0f;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;  // of outside_, when the text is longer than kInlineText
    union {
        char inline_[kInlineText] = {};
        char* outside_;
    };
};

// The placeholder for a missing key or index. It compares equal to absent, and the first
// write or typed read through it builds what is missing and attaches it to the node it was
// fetched from; after that it is spent, and a further attaching use throws.
class JsonPendingNode : public JsonNode {
public:
    JsonPendingNode(JsonNodePtr parent, std::optional<std::string> key) noexcept
        : JsonNode(Kind::Pending), parent_(std::move(parent)), key_(std::move(key)) {}
    ~JsonPendingNode() override;

    bool Equals(const JsonNode* other) const override;
    JsonNodePtr get_ItemByIndex(int index) override;
    void set_ItemByIndex(int index, JsonNodePtr node) override;
    JsonNodePtr get_ItemByKey(std::string_view key) override;
    void set_ItemByKey(std::string key, JsonNodePtr node) override;
    void Add(std::string key, JsonNodePtr node) override;
    void AddItem(JsonNodePtr node) override;
    // Writing a text, and reading or writing a 64-bit number, attach too, like the other views.
    void set_Value(std::optional<std::string> value) override;
    std::int32_t get_AsInt() override;
    void set_AsInt(std::int32_t value) override;
    std::int64_t get_AsLong() override;
    void set_AsLong(std::int64_t value) override;
    float get_AsFloat() override;
    void set_AsFloat(float value) override;
    double get_AsDouble() override;
    void set_AsDouble(double value) override;
    bool get_AsBool() override;
    void set_AsBool(bool value) override;
    JsonPtr<JsonArray> get_AsArray() override;
    JsonPtr<JsonObject> get_AsObject() override;

    // Attaches `node` where this placeholder stands; throws NullReferenceError when spent.
    void Assign(JsonNodePtr node);
    bool IsSpent() const noexcept { return parent_.IsNull(); }

    static bool op_Equality(const JsonPendingNode* a, const JsonNode* b) noexcept {
        return b == nullptr || a == b;
    }
    static bool op_Inequality(const JsonPendingNode* a, const JsonNode* b) noexcept { return !op_Equality(a, b); }

protected:
    void AppendText(std::string& out) const override;
    void AppendIndentedText(std::string& out, std::string_view indent) const override;
    void TakeReferences(Teardown& teardown) override;

private:
    void RequireLive() const;

    JsonNodePtr parent_;
    std::optional<std::string> key_;
};

// ---- JsonPtr helpers that need the complete node type ----

template <class T>
void JsonPtr<T>::Retain() const noexcept {
    if (node_) static_cast<const JsonNode*>(node_)->Retain();
}

template <class T>
void JsonPtr<T>::Reset() noexcept {
    if (JsonNode* node = std::exchange(node_, nullptr)) JsonNode::Drop(node);
}

template <class T>
JsonNodePtr JsonPtr<T>::operator[](std::string_view key) const {
    return operator->()->get_ItemByKey(key);
}

template <class T>
JsonNodePtr JsonPtr<T>::operator[](int index) const {
    return operator->()->get_ItemByIndex(index);
}

// node == other: the model's equality (JsonNode::op_Equality), left side first.
template <class A, class B>
bool operator==(const JsonPtr<A>& a, const JsonPtr<B>& b) noexcept {
    return JsonNode::op_Equality(a.get(), b.get());
}
// node == nullptr: true for an empty pointer and for a placeholder.
template <class A>
bool operator==(const JsonPtr<A>& a, std::nullptr_t) noexcept {
    return JsonNode::op_Equality(a.get(), nullptr);
}
// nullptr == node: identity with absent, so a placeholder on the right compares unequal.
template <class A>
bool operator==(std::nullptr_t, const JsonPtr<A>& a) noexcept {
    return a.get() == nullptr;
}

template <class T, class... Args>
JsonPtr<T> MakeJson(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    JsonNode::Born(node);
    return JsonPtr<T>::Adopt(node);
}

/*
 * Keeps a JSON document as a tree of reference-counted nodes, edits it and tears it down without
 * recursion. Leaves store text: typed setters format into it and typed getters parse it back, with
 * a value caching its int and float readings. Asking a container for a key it lacks gives a
 * placeholder that remembers its parent; the first write or typed read through it builds the
 * missing node and passes it up the chain of parents. Nodes, long texts and member names may lie
 * on the heap or in a JsonArena, and each has to be released the way it was placed. Object members
 * are appended and erased through Append and EraseAt, which keep the key index true.
 */
#include "foundation/json_node.h"

#include "foundation/json_arena.h"

#include "engine/runtime/guid.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Objects up to this many members find keys by a linear scan; larger ones keep a hash index.
constexpr std::size_t kLinearScanLimit = 32;

// Whether releasing this node may release further nodes (leaves can go at once).
bool HoldsReferences(const JsonNode* node) {
    // Array, Object and Pending remain; a placeholder counts because it holds its parent.
    return node != nullptr && node->kind() != JsonNode::Kind::Value && node->kind() != JsonNode::Kind::Node;
}

// A teardown asks for the node this many children ahead while it empties the current one.
constexpr std::size_t kPrefetchAhead = 4;

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

// ---------------------------------------------------------------- JsonChildren

JsonNodePtr JsonChildren::iterator::operator*() const { return owner_->ChildAt(index_); }

// The count is asked for at each comparison, so children appended during a loop are visited too.
bool JsonChildren::iterator::operator==(std::default_sentinel_t) const { return index_ >= owner_->get_Count(); }

// ---------------------------------------------------------------- JsonNode

JsonNode::~JsonNode() = default;

// Identity, not content: two nodes with the same text differ. A placeholder overrides this to
// equal null as well.
bool JsonNode::Equals(const JsonNode* other) const { return other == this; }

std::size_t JsonNode::GetHashCode() const { return std::hash<const void*>{}(this); }

std::string JsonNode::ToString() const {
    std::string out;
    AppendText(out);
    return out;
}

std::string JsonNode::ToIndentedString(std::string_view indent) const {
    std::string out;
    AppendIndentedText(out, indent);
    return out;
}

void JsonNode::AppendText(std::string& out) const { out += kNodeLiteral; }

void JsonNode::AppendIndentedText(std::string& out, std::string_view) const { out += kNodeLiteral; }

// Defaults for a kind that does not override them: writes are dropped and lookups give null, so
// asking a leaf for a child does not throw.
void JsonNode::Add(std::string, JsonNodePtr) {}
JsonNodePtr JsonNode::get_ItemByIndex(int) { return nullptr; }
void JsonNode::set_ItemByIndex(int, JsonNodePtr) {}
JsonNodePtr JsonNode::get_ItemByKey(std::string_view) { return nullptr; }
void JsonNode::set_ItemByKey(std::string, JsonNodePtr) {}
// Present but empty, not absent. BoolOf turns it into false by its last test.
std::optional<std::string> JsonNode::get_Value() const { return std::string(); }
void JsonNode::set_Value(std::optional<std::string>) {}
int JsonNode::get_Count() const { return 0; }
// The empty key means "no name": an array ignores it, and an object replaces it with a fresh GUID.
void JsonNode::AddItem(JsonNodePtr node) { Add(std::string(), std::move(node)); }
JsonNodePtr JsonNode::RemoveByKey(std::string_view) { return nullptr; }
JsonNodePtr JsonNode::RemoveAt(int) { return nullptr; }
JsonNodePtr JsonNode::RemoveNode(JsonNodePtr node) { return node; }

JsonChildren JsonNode::get_Children() { return JsonChildren(Self()); }

JsonNodePtr JsonNode::ChildAt(int) const { return nullptr; }

// Lists every descendant, parents before their children and without this node itself: [1,[2,3]]
// gives 1, [2,3], 2, 3. A node reachable by two paths is listed twice.
std::vector<JsonNodePtr> JsonNode::get_DeepChildren() {
    std::vector<JsonNodePtr> out;
    // Explicit stack of (node, next child position): no recursion on deep trees.
    std::vector<std::pair<const JsonNode*, int>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->get_Count()) {
            stack.pop_back();
            continue;
        }
        // `node` and `next` refer into the top of the stack, so the position is advanced here,
        // before emplace_back below may move the stack's storage.
        JsonNodePtr child = node->ChildAt(next++);
        if (child.IsNull()) continue;
        // Taken before the move empties `child`. The reference now in `out` keeps the node alive
        // while the stack holds only its bare pointer.
        const JsonNode* raw = child.get();
        out.push_back(std::move(child));
        stack.emplace_back(raw, 0);
    }
    return out;
}

// The typed views of a text (absent: nullptr). A value reads its own text in place; other
// kinds read the text get_Value gives.
namespace {

// Absent text and text that does not parse both read as 0, so a caller cannot tell them from a
// real zero. The long, float and double forms below follow the same rule.
std::int32_t IntOf(std::optional<std::string_view> text) {
    std::int32_t v = 0;
    if (!text || !engine::TryParseInt32(*text, v)) return 0;
    return v;
}

std::int64_t LongOf(std::optional<std::string_view> text) {
    std::int64_t v = 0;
    if (!text || !engine::TryParseInt64(*text, v)) return 0;
    return v;
}

float FloatOf(std::optional<std::string_view> text) {
    float v = 0;
    if (!text || !engine::TryParseFloat(*text, v)) return 0.0f;
    return v;
}

double DoubleOf(std::optional<std::string_view> text) {
    double v = 0;
    if (!text || !engine::TryParseDouble(*text, v)) return 0.0;
    return v;
}

// ASCII letters equal to `word` but for case.
bool IsWord(std::string_view text, std::string_view word) {
    // `word` has to be lower-case letters. Setting bit 0x20 folds the case: 'T' (0x54) becomes 't'
    // (0x74), and no byte but these two gives 0x74, so other characters cannot pass for a letter.
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != word[i]) return false;
    return true;
}

bool BoolOf(std::optional<std::string_view> text) {
    if (!text) return false;
    // The words as written take no trimming; anything else goes the full way.
    if (IsWord(*text, JsonNode::kTrueWord)) return true;
    if (IsWord(*text, JsonNode::kFalseWord)) return false;
    // Blanks around a word are allowed here, so " TRUE " is true.
    const std::string trimmed = engine::Trim(*text);
    if (engine::EqualsIgnoreCase(trimmed, JsonNode::kTrueWord)) return true;
    if (engine::EqualsIgnoreCase(trimmed, JsonNode::kFalseWord)) return false;
    // Other text is true unless empty, so "0" and "no" are true. The untrimmed text is tested,
    // which makes a single blank true as well.
    return !text->empty();
}

// The view borrows from `text`. In the getters below, the temporary from get_Value lives until the
// whole expression ends, long enough for the parse; a view kept in a variable would outlast it.
std::optional<std::string_view> TextOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

}  // namespace

std::int32_t JsonNode::get_AsInt() { return IntOf(TextOf(get_Value())); }

void JsonNode::set_AsInt(std::int32_t value) { set_Value(engine::FormatInt32(value)); }

std::int64_t JsonNode::get_AsLong() { return LongOf(TextOf(get_Value())); }

void JsonNode::set_AsLong(std::int64_t value) { set_Value(engine::FormatInt64(value)); }

float JsonNode::get_AsFloat() { return FloatOf(TextOf(get_Value())); }

void JsonNode::set_AsFloat(float value) { set_Value(engine::FormatFloat(value)); }

double JsonNode::get_AsDouble() { return DoubleOf(TextOf(get_Value())); }

void JsonNode::set_AsDouble(double value) { set_Value(engine::FormatDouble(value)); }

bool JsonNode::get_AsBool() { return BoolOf(TextOf(get_Value())); }

void JsonNode::set_AsBool(bool value) { set_Value(std::string(value ? kTrueWord : kFalseWord)); }

// Never converts: a node of another kind gives null. The kind check is what makes the static_cast
// valid, and Share adds a reference for the caller. A placeholder overrides this to create the
// array.
JsonPtr<JsonArray> JsonNode::get_AsArray() {
    if (kind_ != Kind::Array) return nullptr;
    return JsonPtr<JsonArray>::Share(static_cast<JsonArray*>(this));
}

JsonPtr<JsonObject> JsonNode::get_AsObject() {
    if (kind_ != Kind::Object) return nullptr;
    return JsonPtr<JsonObject>::Share(static_cast<JsonObject*>(this));
}

JsonNodePtr JsonNode::op_ImplicitFromString(std::optional<std::string> text) {
    return MakeJson<JsonValue>(std::move(text));
}

// A null node reads as absent text, which stays distinct from an empty one.
std::optional<std::string> JsonNode::op_ImplicitToString(const JsonNode* node) {
    if (op_Equality(node, nullptr)) return std::nullopt;
    return node->get_Value();
}

// A kind that holds references overrides this to hand them over. Destroy calls it before freeing a
// node, so the destructor finds nothing to release.
void JsonNode::TakeReferences(Teardown&) {}

// JsonArena::Of finds the arena by rounding the node's address down to its block's header. A heap
// node has no such header, so the flag must be tested first.
JsonArena* JsonNode::arena() const noexcept { return inArena_ ? JsonArena::Of(this) : nullptr; }

// For a single node whose last reference is gone. An arena node is destroyed in place, its bytes
// left where they are.
void JsonNode::Free(JsonNode* node) noexcept {
    if (!node->inArena_) {
        delete node;
        return;
    }
    JsonArena* arena = JsonArena::Of(node);
    node->~JsonNode();
    // Last of all: if this was the final node of a closed arena, the block holding `node` goes
    // here.
    arena->Release(1);
}

// Takes over one reference to `n`. A leaf is released on the spot, while a node that may hold
// others is queued, which turns the depth of the tree into length of a list.
void JsonNode::Teardown::Take(JsonNode* n) noexcept {
    if (n == nullptr) return;
    if (HoldsReferences(n)) {
        // The reference is not dropped yet; the loop in Destroy does that. A node queued twice
        // through two parents therefore loses one reference per entry and is freed at the last.
        pending_.push_back(n);
        return;
    }
    if (!n->Unref()) return;
    // A value with its text inside it or in its arena has nothing to destroy: its bytes stay
    // where they are, and the arena is told in one step for a run of them.
    if (n->inArena_ && n->kind_ == Kind::Value && !static_cast<JsonValue*>(n)->heapText_) {
        Released(n);
        return;
    }
    Free(n);
}

// Counts deaths in a row from one arena, so 1000 leaves of the same document cost one atomic
// subtraction of 1000 instead of 1000 of 1. A node from another arena ends the run.
void JsonNode::Teardown::Released(JsonNode* n) noexcept {
    if (JsonArena* arena = JsonArena::Of(n); arena != arena_) {
        Flush();
        arena_ = arena;
    }
    ++released_;
}

// As JsonNode::Free, but the arena's count is lowered later, with the rest of the run.
void JsonNode::Teardown::Free(JsonNode* n) noexcept {
    if (!n->inArena_) {
        delete n;
        return;
    }
    n->~JsonNode();
    Released(n);
}

// Release may delete the arena, so the pointer is forgotten along with the count. With nothing
// counted, arena_ may still be null and is not touched.
void JsonNode::Teardown::Flush() noexcept {
    if (released_ != 0) arena_->Release(released_);
    released_ = 0;
    arena_ = nullptr;
}

void JsonNode::Destroy(JsonNode* node) noexcept {
    if (!HoldsReferences(node)) {
        Free(node);
        return;
    }
    // Each node's references go to the teardown before it is freed, so its destructor has
    // nothing left to release and never recurses. Nodes are emptied in the order they were
    // met, which is the order a parse laid them out in.
    Teardown teardown;
    // The root's last reference is already gone, so it is emptied without an Unref; queued nodes
    // still have theirs to drop.
    node->TakeReferences(teardown);
    teardown.Free(node);
    // By index and with the size read each round, because TakeReferences appends to pending_ while
    // the loop runs.
    for (std::size_t i = 0; i < teardown.pending_.size(); ++i) {
        JsonNode* next = teardown.pending_[i];
        // Someone else still holds this node, so it and everything below it stay.
        if (!next->Unref()) continue;
        next->TakeReferences(teardown);
        teardown.Free(next);
    }
}

// ---------------------------------------------------------------- JsonKey

const JsonKey* JsonKey::NewOnHeap(std::string_view text) {
    // Header and characters share one allocation, so a key's text keeps its address for as long as
    // the key exists; the views in an object's index rely on that.
    void* at = ::operator new(BytesFor(text.size()));
    auto* key = new (at) JsonKey{static_cast<std::uint32_t>(text.size()), true};
    key->Fill(text);
    return key;
}

// Only for keys made by NewOnHeap. Names placed in an arena go with its blocks, so callers test
// onHeap first.
void JsonKey::Delete(const JsonKey* key) noexcept { ::operator delete(const_cast<JsonKey*>(key)); }

// ---------------------------------------------------------------- JsonArray

// Destroy has emptied a container before its destructor runs.
JsonArray::~JsonArray() = default;

void JsonArray::TakeReferences(Teardown& teardown) {
    // Room for all, so a wide tree grows the work list once rather than step by step.
    teardown.Reserve(children_.size());
    const std::size_t n = children_.size();
    // Each child's reference goes to the teardown as it is read; the list then forgets them
    // all at once, without writing each slot.
    for (std::size_t i = 0; i < n; ++i) {
        // The bound keeps the look-ahead inside the list: with 10 children the last hint is given
        // at i = 5, for child 9.
        if (i + kPrefetchAhead < n) __builtin_prefetch(children_[i + kPrefetchAhead].get());
        teardown.Take(children_[i].get());
    }
    // The references now belong to the teardown. If the list still held them, its destructor would
    // drop each a second time.
    children_.Forget();
}

void JsonArray::Reserve(std::size_t count) {
    if (count == 0) return;
    // Arena room is taken only for an empty list. Storage gives null once the builder has closed
    // the arena, and the list then reserves in the ordinary way.
    if (JsonArena* arena = this->arena(); arena != nullptr && children_.empty())
        if (auto* storage = arena->Storage<JsonNodePtr>(count)) return children_.UseArena(storage, count);
    children_.reserve(count);
}

// An array has no names, so the key is ignored and the node goes to the end.
void JsonArray::Add(std::string, JsonNodePtr node) { children_.emplace_back(std::move(node)); }

// Outside the range the result is a placeholder without a key, and writing through it appends. In
// an array of 2, writing through item 5 makes item 2; no gap is filled.
JsonNodePtr JsonArray::get_ItemByIndex(int index) {
    if (InRange(index, children_.size())) return children_[static_cast<std::size_t>(index)];
    return MakeJson<JsonPendingNode>(Self(), std::nullopt);
}

void JsonArray::set_ItemByIndex(int index, JsonNodePtr node) {
    if (InRange(index, children_.size()))
        children_[static_cast<std::size_t>(index)] = std::move(node);
    else
        children_.emplace_back(std::move(node));
}

// The key is dropped: the placeholder appends when it is written, as one for an index out of range
// does.
JsonNodePtr JsonArray::get_ItemByKey(std::string_view) { return MakeJson<JsonPendingNode>(Self(), std::nullopt); }

void JsonArray::set_ItemByKey(std::string, JsonNodePtr node) { children_.emplace_back(std::move(node)); }

int JsonArray::get_Count() const { return static_cast<int>(children_.size()); }

JsonNodePtr JsonArray::RemoveAt(int index) {
    if (!InRange(index, children_.size())) return nullptr;
    // Moved out before the erase, so the reference passes to the caller instead of being dropped
    // with the slot.
    JsonNodePtr removed = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(static_cast<std::size_t>(index));
    return removed;
}

// Matches by address and removes the first match only. The argument comes back whether or not it
// was found, whereas JsonObject::RemoveNode gives null for a node it does not have.
JsonNodePtr JsonArray::RemoveNode(JsonNodePtr node) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const JsonNodePtr& c) { return c.get() == node.get(); });
    if (it != children_.end()) children_.erase(static_cast<std::size_t>(it - children_.begin()));
    return node;
}

JsonChildren JsonArray::GetEnumerator() { return get_Children(); }

// Null past the end where get_ItemByIndex would make a placeholder, so walking a tree creates no
// nodes.
JsonNodePtr JsonArray::ChildAt(int index) const {
    if (!InRange(index, children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- JsonObject

JsonObject::~JsonObject() = default;

void JsonObject::TakeReferences(Teardown& teardown) {
    teardown.Reserve(members_.size());
    const std::size_t n = members_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n) __builtin_prefetch(members_[i + kPrefetchAhead].node.get());
        const Slot& slot = members_[i];
        teardown.Take(slot.node.get());
        // A heap name belongs to its slot and goes with it; an arena name is shared within the
        // document and stays.
        if (slot.name->onHeap) JsonKey::Delete(slot.name);
    }
    members_.Forget();
    // The index's views point into key texts, some of which were just deleted.
    index_.reset();
}

void JsonObject::Reserve(std::size_t count) {
    if (count == 0) return;
    if (JsonArena* arena = this->arena(); arena != nullptr && members_.empty())
        if (auto* storage = arena->Storage<Slot>(count)) return members_.UseArena(storage, count);
    members_.reserve(count);
}

// Gives the member's position, or -1. Without an index the object has at most kLinearScanLimit
// members and is scanned.
int JsonObject::IndexOf(std::string_view key) const {
    if (!index_) {
        // Length and first byte before the full comparison: most keys differ there.
        const std::size_t n = key.size();
        const char first = n ? key[0] : '\0';
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const JsonKey& k = *members_[i].name;
            // An empty key has to match on size alone: there is no first character to compare, and
            // n - 1 would wrap around.
            if (k.size == n && (n == 0 || (k.chars()[0] == first && std::memcmp(k.chars() + 1, key.data() + 1, n - 1) == 0)))
                return static_cast<int>(i);
        }
        return -1;
    }
    auto it = index_->find(key);
    return it == index_->end() ? -1 : it->second;
}

// The index is built and kept up to date only by changes, so reading an object from several
// threads at once is safe.
void JsonObject::RebuildIndex() {
    // Starts over each time, so an object that shrinks back to 32 members drops its index and
    // returns to scanning.
    index_.reset();
    if (members_.size() <= kLinearScanLimit) return;
    // The map's keys are views into the JsonKey texts, not copies. Growing members_ moves the
    // slots but not the keys they point to.
    index_ = std::make_unique<std::unordered_map<std::string_view, int>>();
    index_->reserve(members_.size() * 2);
    for (std::size_t i = 0; i < members_.size(); ++i) index_->emplace(members_[i].key(), static_cast<int>(i));
}

// The caller has made sure the name is new; a second member under it would be stored but never
// found by key.
void JsonObject::Append(const JsonKey* name, JsonNodePtr node) {
    const Slot& slot = members_.emplace_back(name, std::move(node));
    if (index_) index_->emplace(slot.key(), static_cast<int>(members_.size() - 1));
    // The 33rd member brings the first index. RebuildIndex covers the member just added, so it is
    // not entered separately.
    if (!index_ && members_.size() > kLinearScanLimit) RebuildIndex();
}

// Members after the gap move down by one, which makes their indexed positions stale, so the index
// is built anew. Each removal from a large object thus costs a pass over all its members.
void JsonObject::EraseAt(std::size_t position) {
    members_.erase(position);
    RebuildIndex();
}

void JsonObject::Add(std::string key, JsonNodePtr node) {
    if (key.empty()) {
        // A keyless add always makes a new member, under a fresh GUID.
        do key = engine::Guid::NewGuid().ToString();
        while (IndexOf(key) >= 0);
        Append(JsonKey::NewOnHeap(key), std::move(node));
        return;
    }
    // A name already in use has its node replaced in place, so an object holds one member per
    // name.
    set_ItemByKey(std::move(key), std::move(node));
}

// For names from this document's JsonArena::Name. A repeated name replaces the earlier node and
// keeps its position: reading "a" = 1 and then "a" = 2 leaves one member holding 2.
void JsonObject::AddShared(const JsonKey* name, JsonNodePtr node) {
    int at = -1;
    if (index_) {
        at = IndexOf(name->view());
    } else {
        // Names of one document are one pointer per text; only a name written since has to
        // be compared as text.
        for (std::size_t i = 0; i < members_.size() && at < 0; ++i) {
            const JsonKey* k = members_[i].name;
            // Two arena names are compared by address only, so a name from another document's
            // arena would not be recognized here even with equal text.
            if (k == name || (k->onHeap && k->view() == name->view())) at = static_cast<int>(i);
        }
    }
    if (at >= 0)
        members_[static_cast<std::size_t>(at)].node = std::move(node);
    else
        Append(name, std::move(node));
}

// A missing key changes nothing yet: the placeholder adds the member when it is written or read as
// a typed value. Find looks without creating one.
JsonNodePtr JsonObject::get_ItemByKey(std::string_view key) {
    int at = IndexOf(key);
    if (at >= 0) return members_[static_cast<std::size_t>(at)].node;
    return MakeJson<JsonPendingNode>(Self(), std::string(key));
}

// A new name is copied to the heap even when the object lies in an arena, since edits may come
// after the arena was closed. Its onHeap mark tells AddShared to compare it as text.
void JsonObject::set_ItemByKey(std::string key, JsonNodePtr node) {
    int at = IndexOf(key);
    if (at >= 0)
        members_[static_cast<std::size_t>(at)].node = std::move(node);
    else
        Append(JsonKey::NewOnHeap(key), std::move(node));
}

// Gives null rather than a placeholder when out of range, as there would be no name to add a
// member under.
JsonNodePtr JsonObject::get_ItemByIndex(int index) {
    if (!InRange(index, members_.size())) return nullptr;
    return members_[static_cast<std::size_t>(index)].node;
}

// An index out of range is ignored, unlike in an array, where it appends.
void JsonObject::set_ItemByIndex(int index, JsonNodePtr node) {
    if (InRange(index, members_.size())) members_[static_cast<std::size_t>(index)].node = std::move(node);
}

int JsonObject::get_Count() const { return static_cast<int>(members_.size()); }

JsonNodePtr JsonObject::RemoveByKey(std::string_view key) {
    int at = IndexOf(key);
    if (at < 0) return nullptr;
    JsonNodePtr removed = std::move(members_[static_cast<std::size_t>(at)].node);
    EraseAt(static_cast<std::size_t>(at));
    return removed;
}

JsonNodePtr JsonObject::RemoveAt(int index) {
    if (!InRange(index, members_.size())) return nullptr;
    JsonNodePtr removed = std::move(members_[static_cast<std::size_t>(index)].node);
    EraseAt(static_cast<std::size_t>(index));
    return removed;
}

JsonNodePtr JsonObject::RemoveNode(JsonNodePtr node) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (op_Equality(members_[i].node.get(), node.get())) {
            EraseAt(i);
            return node;
        }
    }
    return nullptr;
}

JsonObject::Members JsonObject::GetEnumerator() {
    return Members(JsonPtr<JsonObject>::Share(this));
}

JsonNodePtr JsonObject::ChildAt(int index) const {
    if (!InRange(index, members_.size())) return nullptr;
    return members_[static_cast<std::size_t>(index)].node;
}

// The pointer is borrowed: it carries no reference and lasts only while something, such as this
// member, still holds the node.
const JsonNode* JsonObject::Find(std::string_view key) const {
    int at = IndexOf(key);
    return at < 0 ? nullptr : members_[static_cast<std::size_t>(at)].node.get();
}

std::vector<std::string> JsonObject::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(members_.size());
    for (const auto& m : members_) keys.emplace_back(m.key());
    return keys;
}

std::unordered_map<std::string, std::optional<std::string>> JsonObject::ToStringDictionary() const {
    std::unordered_map<std::string, std::optional<std::string>> out;
    for (const auto& m : members_) out.emplace(m.key(), op_ImplicitToString(m.node));
    return out;
}

// A value whose text does not parse appears as 0 and is not left out; the double and int forms do
// the same.
std::unordered_map<std::string, std::int64_t> JsonObject::ToLongDictionary() const {
    std::unordered_map<std::string, std::int64_t> out;
    for (const auto& m : members_) out.emplace(m.key(), m.node->get_AsLong());
    return out;
}

std::unordered_map<std::string, double> JsonObject::ToDoubleDictionary() const {
    std::unordered_map<std::string, double> out;
    for (const auto& m : members_) out.emplace(m.key(), m.node->get_AsDouble());
    return out;
}

std::unordered_map<std::string, std::int32_t> JsonObject::ToIntDictionary() const {
    std::unordered_map<std::string, std::int32_t> out;
    for (const auto& m : members_) out.emplace(m.key(), m.node->get_AsInt());
    return out;
}

// ---------------------------------------------------------------- JsonValue

static_assert(sizeof(JsonValue) <= 40, "a value with a short text is meant to take 40 bytes");

// With `storage` null the text is copied inside the value. Otherwise the bytes already stand in
// `storage`, which belongs to the arena, so heapText_ is not set and FreeHeapText leaves it alone.
JsonValue::JsonValue(std::string_view text, char* storage, bool wordReadable) noexcept : JsonNode(Kind::Value) {
    hasText_ = true;
    size_ = static_cast<std::uint32_t>(text.size());
    if (storage == nullptr) {
        // Bytes past the text's size inside the value are never read.
        if (wordReadable) std::memcpy(inline_, text.data(), kInlineText);
        else std::memcpy(inline_, text.data(), text.size());
    } else {
        outside_ = storage;
        // The capacity lets Assign later write another long text of up to this size over the arena
        // bytes without going to the heap.
        capacity_ = size_;
    }
}

// Text in an arena is left where it is. Callers check size_ > kInlineText first, since outside_
// holds a pointer only for a long text.
void JsonValue::FreeHeapText() noexcept {
    if (heapText_) delete[] outside_;
    heapText_ = false;
}

// The size decides where the text lives: up to kInlineText inside the value, above that behind
// outside_. So size_ must still describe the old text while the branches run, and is updated after
// them.
void JsonValue::Assign(std::string_view text) {
    const std::size_t n = text.size();
    if (n <= kInlineText) {
        if (size_ > kInlineText) FreeHeapText();
        std::memcpy(inline_, text.data(), n);
    } else if (size_ > kInlineText && capacity_ >= n) {
        std::memmove(outside_, text.data(), n);
    } else {
        // Allocated before anything is changed: if this throws, the value still has its old text.
        char* buffer = new char[n];
        std::memcpy(buffer, text.data(), n);
        if (size_ > kInlineText) FreeHeapText();
        outside_ = buffer;
        capacity_ = static_cast<std::uint32_t>(n);
        heapText_ = true;
    }
    size_ = static_cast<std::uint32_t>(n);
    hasText_ = true;
}

void JsonValue::set_Value(std::optional<std::string> value) {
    if (value) {
        Assign(*value);
    } else {
        if (size_ > kInlineText) FreeHeapText();
        size_ = 0;
        hasText_ = false;
    }
    // The cached int and float came from the old text, so both marks are cleared.
    read_.store(0, std::memory_order_relaxed);
}

// Parses once and keeps the result. The release in fetch_or pairs with the acquire here, so a
// thread that sees the mark also sees the number. Two threads reading at the same time may both
// parse, but they store the same result.
std::int32_t JsonValue::get_AsInt() {
    if (read_.load(std::memory_order_acquire) & kIntRead) return std::atomic_ref<std::int32_t>(int_).load(std::memory_order_relaxed);
    const std::int32_t v = IntOf(text());
    std::atomic_ref<std::int32_t>(int_).store(v, std::memory_order_relaxed);
    read_.fetch_or(kIntRead, std::memory_order_release);
    return v;
}

// Parsed at every call; only the int and float readings are kept.
std::int64_t JsonValue::get_AsLong() {
    return LongOf(text());
}

float JsonValue::get_AsFloat() {
    if (read_.load(std::memory_order_acquire) & kFloatRead) return std::atomic_ref<float>(float_).load(std::memory_order_relaxed);
    const float v = FloatOf(text());
    std::atomic_ref<float>(float_).store(v, std::memory_order_relaxed);
    read_.fetch_or(kFloatRead, std::memory_order_release);
    return v;
}

double JsonValue::get_AsDouble() {
    return DoubleOf(text());
}

bool JsonValue::get_AsBool() {
    return BoolOf(text());
}

// The setters end in set_Value, which inside this body is already JsonValue's own, so the text
// takes the same form as one set later.
JsonValue::JsonValue(std::int32_t value) : JsonNode(Kind::Value) { set_AsInt(value); }
JsonValue::JsonValue(double value) : JsonNode(Kind::Value) { set_AsDouble(value); }
JsonValue::JsonValue(float value) : JsonNode(Kind::Value) { set_AsFloat(value); }
JsonValue::JsonValue(bool value) : JsonNode(Kind::Value) { set_AsBool(value); }

// ---------------------------------------------------------------- JsonPendingNode

JsonPendingNode::~JsonPendingNode() = default;

// The parent goes through the teardown too, so a long chain of placeholders is freed without
// recursion.
void JsonPendingNode::TakeReferences(Teardown& teardown) { teardown.Take(parent_); }

// Equal to null, because it stands for something that is not there.
bool JsonPendingNode::Equals(const JsonNode* other) const { return other == nullptr || other == this; }

JsonNodePtr JsonPendingNode::get_ItemByIndex(int) {
    return MakeJson<JsonPendingNode>(Self(), std::nullopt);
}

JsonNodePtr JsonPendingNode::get_ItemByKey(std::string_view key) {
    return MakeJson<JsonPendingNode>(Self(), std::string(key));
}

// A placeholder can be attached once. Assign clears parent_, and any later write or typed read
// through it throws.
void JsonPendingNode::RequireLive() const {
    if (parent_.IsNull())
        throw engine::NullReferenceError("This JSON placeholder has already been attached");
}

// Hands `node` to the parent under the remembered key. When the parent is a placeholder too, its
// Add wraps the node in a new object and assigns that in turn: writing v to ["a"]["b"] of an empty
// object first makes {b: v}, then adds it to the root as "a".
void JsonPendingNode::Assign(JsonNodePtr node) {
    RequireLive();
    // Keep this placeholder alive while the parent attaches: the parent may be the only
    // holder of the chain above us.
    JsonNodePtr self = Self();
    if (key_)
        parent_->Add(*key_, std::move(node));
    else
        parent_->AddItem(std::move(node));
    // Cleared only after the parent has taken the node; from here on the placeholder is spent.
    parent_ = nullptr;
}

// The index is not used: writing item 7 of something missing makes an array with one item.
void JsonPendingNode::set_ItemByIndex(int, JsonNodePtr node) {
    RequireLive();
    auto array = MakeJson<JsonArray>();
    array->AddItem(std::move(node));
    Assign(array);
}

void JsonPendingNode::set_ItemByKey(std::string key, JsonNodePtr node) {
    RequireLive();
    auto object = MakeJson<JsonObject>();
    // Filled before it is attached, so the parent receives the finished object.
    object->Add(std::move(key), std::move(node));
    Assign(object);
}

void JsonPendingNode::Add(std::string key, JsonNodePtr node) { set_ItemByKey(std::move(key), std::move(node)); }

void JsonPendingNode::AddItem(JsonNodePtr node) { set_ItemByIndex(0, std::move(node)); }

void JsonPendingNode::set_Value(std::optional<std::string> value) {
    RequireLive();
    Assign(MakeJson<JsonValue>(std::move(value)));
}

namespace {
// Starts from an empty text and lets the setter write it, so the text has the same form as on an
// existing value.
template <class Setter>
JsonNodePtr ValueSetThrough(Setter&& set) {
    auto value = MakeJson<JsonValue>(std::string());
    set(*value);
    return value;
}
}  // namespace

// Reading is also a write: asking a missing member "n" for its int adds "n" with the value 0. The
// other typed getters below likewise attach a zero or false, so a second read through the same
// placeholder throws.
std::int32_t JsonPendingNode::get_AsInt() {
    RequireLive();
    Assign(ValueSetThrough([](JsonValue& v) { v.set_AsInt(0); }));
    return 0;
}

void JsonPendingNode::set_AsInt(std::int32_t value) {
    RequireLive();
    Assign(ValueSetThrough([&](JsonValue& v) { v.set_AsInt(value); }));
}

std::int64_t JsonPendingNode::get_AsLong() {
    RequireLive();
    Assign(ValueSetThrough([](JsonValue& v) { v.set_AsLong(0); }));
    return 0;
}

void JsonPendingNode::set_AsLong(std::int64_t value) {
    RequireLive();
    Assign(ValueSetThrough([&](JsonValue& v) { v.set_AsLong(value); }));
}

float JsonPendingNode::get_AsFloat() {
    RequireLive();
    Assign(ValueSetThrough([](JsonValue& v) { v.set_AsFloat(0.0f); }));
    return 0.0f;
}

void JsonPendingNode::set_AsFloat(float value) {
    RequireLive();
    Assign(ValueSetThrough([&](JsonValue& v) { v.set_AsFloat(value); }));
}

double JsonPendingNode::get_AsDouble() {
    RequireLive();
    Assign(ValueSetThrough([](JsonValue& v) { v.set_AsDouble(0.0); }));
    return 0.0;
}

void JsonPendingNode::set_AsDouble(double value) {
    RequireLive();
    Assign(ValueSetThrough([&](JsonValue& v) { v.set_AsDouble(value); }));
}

bool JsonPendingNode::get_AsBool() {
    RequireLive();
    Assign(ValueSetThrough([](JsonValue& v) { v.set_AsBool(false); }));
    return false;
}

void JsonPendingNode::set_AsBool(bool value) {
    RequireLive();
    Assign(ValueSetThrough([&](JsonValue& v) { v.set_AsBool(value); }));
}

// The parent and the caller share the new array, so items added through the result show up in the
// document. get_AsObject works the same way.
JsonPtr<JsonArray> JsonPendingNode::get_AsArray() {
    RequireLive();
    auto array = MakeJson<JsonArray>();
    Assign(array);
    return array;
}

JsonPtr<JsonObject> JsonPendingNode::get_AsObject() {
    RequireLive();
    auto object = MakeJson<JsonObject>();
    Assign(object);
    return object;
}

// A placeholder is no part of the document, so it writes no text, not even the base class's
// literal.
void JsonPendingNode::AppendText(std::string&) const {}

void JsonPendingNode::AppendIndentedText(std::string&, std::string_view) const {}

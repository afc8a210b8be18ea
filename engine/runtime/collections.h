// Collections with the failure behaviour game code expects:
//   Dictionary<K, V>  Add throws DuplicateKeyError, reading a missing key throws
//                     KeyNotFoundError, `d[k] = v` adds or replaces, TryGetValue. It
//                     enumerates in insertion order; a slot freed by Remove is reused by the
//                     next Add, so that entry appears where the removed one was.
//   OrderedMap<K, V>  insertion order always; replacing a value keeps its position, Remove
//                     closes the gap.
//   List<T>           indexing outside [0, Count) throws ArgumentOutOfRangeError; Sort with a
//                     comparer returning <0, 0, >0 (any comparer is safe, even an inconsistent
//                     one); BinarySearch returns the index or the complement of the
//                     insertion point.
//   Hashtable         string keys to a few value kinds; a missing key reads as null.
#pragma once

#include "engine/runtime/errors.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

namespace collections_detail {

// Text of a key for error messages. Keys that convert to string_view are quoted as they are,
// integers and enums as numbers (a char key 'A' shows as '65'). Other types give "", which makes
// the two throwers below use their message without a key; an empty string key still yields two
// quotes and so is not taken for that case.
template <typename K>
std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return "'" + std::string(std::string_view(key)) + "'";
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        return "'" + std::to_string(static_cast<long long>(key)) + "'";
    } else {
        return "";
    }
}

[[noreturn]] inline void ThrowMissing(const std::string& keyText) {
    throw KeyNotFoundError(keyText.empty() ? "The given key was not present in the dictionary."
                                           : "The given key " + keyText + " was not present in the dictionary.");
}

[[noreturn]] inline void ThrowDuplicate(const std::string& keyText) {
    throw DuplicateKeyError(keyText.empty() ? "An item with the same key has already been added."
                                            : "An item with the same key has already been added. Key: " + keyText);
}

// What `map[key]` returns on a non-const map: assigning adds or replaces, reading (by
// conversion or get()) throws KeyNotFoundError for a missing key.
template <typename Map, typename K, typename V>
class Indexer {
public:
    // Keeps the map's address and a copy of the key and looks nothing up yet, so `map[key]` alone
    // neither adds an entry nor throws for a missing one. The map must outlive the Indexer.
    Indexer(Map& map, K key) : map_(&map), key_(std::move(key)) {}
    Indexer& operator=(V value) {
        map_->Set(key_, std::move(value));
        return *this;
    }
    // Without this, `d[a] = d[b]` would copy the map pointer and key instead of the value. V(...)
    // takes its copy before Set runs, so an insertion that moves the map's storage cannot pull the
    // source away, and a missing b throws before a is touched.
    Indexer& operator=(const Indexer& other) { return *this = V(other.get()); }
    // Looks the key up anew on each call, so an Indexer still works after the map has changed. The
    // reference it returns lasts no longer than one from At.
    V& get() const { return map_->At(key_); }
    operator V&() const { return get(); }
    V* operator->() const { return &get(); }

private:
    Map* map_;
    K key_;
};

}  // namespace collections_detail

// Entries sit in slots_, index_ maps each key to its slot number, and free_ lists the slots Remove
// has emptied. Each filled slot has one index_ entry and each empty slot one free_ entry, so a
// change to one of the three must be matched in the others. Lookups use the hash index;
// enumeration walks slots_ and skips the empty ones.
template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class Dictionary {
public:
    using Entry = std::pair<const K, V>;

    Dictionary() = default;
    // Goes through Add, so a key listed twice throws DuplicateKeyError.
    Dictionary(std::initializer_list<std::pair<K, V>> items) {
        for (const auto& item : items) Add(item.first, item.second);
    }
    Dictionary(const Dictionary& other) { CopyFrom(other); }
    Dictionary& operator=(const Dictionary& other) {
        // Self-assignment must stop here, as Clear would empty the source before it is copied.
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;

    // Counts index_ because slots_ also holds the empty slots.
    int Count() const { return static_cast<int>(index_.size()); }

    void Add(const K& key, V value) {
        if (index_.count(key)) collections_detail::ThrowDuplicate(collections_detail::KeyText(key));
        Insert(key, std::move(value));
    }
    // Adds or replaces.
    void Set(const K& key, V value) {
        // For a known key only the value changes. The stored key and its slot stay, and with them
        // its place in the enumeration.
        auto it = index_.find(key);
        if (it != index_.end()) {
            slots_[it->second]->second = std::move(value);
        } else {
            Insert(key, std::move(value));
        }
    }
    // The reference points into slots_. A later insertion may move that storage, and Remove or
    // Clear destroys the entry, so do not hold it across those calls.
    V& At(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) collections_detail::ThrowMissing(collections_detail::KeyText(key));
        return slots_[it->second]->second;
    }
    const V& At(const K& key) const { return const_cast<Dictionary*>(this)->At(key); }
    const V& operator[](const K& key) const { return At(key); }
    collections_detail::Indexer<Dictionary, K, V> operator[](const K& key) { return {*this, key}; }

    // On a miss, value keeps what the caller had in it.
    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (!found) return false;
        value = *found;
        return true;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const V* Find(const K& key) const { return const_cast<Dictionary*>(this)->Find(key); }
    V GetValueOrDefault(const K& key, V fallback = V()) const {
        const V* found = Find(key);
        return found ? *found : fallback;
    }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    bool ContainsValue(const V& value) const {
        for (const auto& slot : slots_) {
            if (slot && slot->second == value) return true;
        }
        return false;
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        // The slot number has to be taken before erase(it) invalidates the iterator. The slot is
        // emptied and not cut out of slots_, because the other keys' slot numbers in index_ must
        // stay true.
        std::size_t slot = it->second;
        index_.erase(it);
        slots_[slot].reset();
        free_.push_back(slot);
        return true;
    }
    void Clear() {
        slots_.clear();
        free_.clear();
        index_.clear();
    }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        for (const auto& e : *this) keys.push_back(e.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        for (const auto& e : *this) values.push_back(e.second);
        return values;
    }

    // Forward iterator made of a pointer to the slots_ vector and a slot number. It holds no
    // element address, so it survives a reallocation of slots_, but an end() taken before an
    // insertion still has the old size. Comparison looks at slot numbers only, so both iterators
    // must come from the same dictionary.
    template <typename Slots, typename Value>
    class BasicIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;
        BasicIterator() = default;
        BasicIterator(Slots* slots, std::size_t i) : slots_(slots), i_(i) { Skip(); }
        Value& operator*() const { return *(*slots_)[i_]; }
        Value* operator->() const { return &*(*slots_)[i_]; }
        BasicIterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const BasicIterator& o) const { return i_ == o.i_; }

    private:
        // Moves to the next filled slot, or to slots_->size(), the position end() holds; begin()
        // over nothing but empty slots therefore equals end(). The null test covers a
        // default-constructed iterator.
        void Skip() {
            while (slots_ && i_ < slots_->size() && !(*slots_)[i_]) ++i_;
        }
        Slots* slots_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = BasicIterator<std::vector<std::optional<Entry>>, Entry>;
    using const_iterator = BasicIterator<const std::vector<std::optional<Entry>>, const Entry>;
    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

private:
    void Insert(const K& key, V value) {
        std::size_t slot;
        // Takes the slot freed last. With a, b, c in slots 0, 1, 2, removing a and then b leaves
        // free_ = {0, 1}. Adding d fills slot 1 and enumeration gives d, c; adding e then fills
        // slot 0 and gives e, d, c.
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot].emplace(key, std::move(value));
        } else {
            slot = slots_.size();
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        // The key must be absent, as Add and Set make sure: emplace would otherwise keep the old
        // slot number, and the new entry could not be found by key.
        index_.emplace(key, slot);
    }
    // Empty slots and free_ are copied as they are. The slot numbers in index_ stay right that
    // way, and the copy enumerates and reuses slots just as the source does.
    void CopyFrom(const Dictionary& other) {
        std::vector<std::optional<Entry>> copy(other.slots_);  // pairs with const keys copy, not assign
        slots_.swap(copy);
        free_ = other.free_;
        index_ = other.index_;
    }

    std::vector<std::optional<Entry>> slots_;
    std::vector<std::size_t> free_;
    std::unordered_map<K, std::size_t, Hash, Eq> index_;
};

// entries_ holds the pairs without gaps and index_ gives each key's position in it, so the entry
// at that position must carry the same key. Appends and lookups need no renumbering; a removal
// renumbers what follows. Changing a key through EntryAt would break the link to index_.
template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> items) {
        for (const auto& item : items) Add(item.first, item.second);
    }

    int Count() const { return static_cast<int>(entries_.size()); }

    void Add(const K& key, V value) {
        if (index_.count(key)) collections_detail::ThrowDuplicate(collections_detail::KeyText(key));
        // entries_.size() is the position the new entry is about to get, so it is read before the
        // append.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    // Replaces in place, or appends a new key.
    void Set(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
        } else {
            index_.emplace(key, entries_.size());
            entries_.emplace_back(key, std::move(value));
        }
    }
    V& At(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) collections_detail::ThrowMissing(collections_detail::KeyText(key));
        return entries_[it->second].second;
    }
    const V& At(const K& key) const { return const_cast<OrderedMap*>(this)->At(key); }
    const V& operator[](const K& key) const { return At(key); }
    collections_detail::Indexer<OrderedMap, K, V> operator[](const K& key) { return {*this, key}; }

    // The pointer goes stale when an append reallocates entries_ or when this entry or an earlier
    // one is removed.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (!found) return false;
        value = *found;
        return true;
    }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    // Position of the key in insertion order, or -1.
    int IndexOfKey(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<int>(it->second);
    }
    // The entry at a position; outside [0, Count) throws ArgumentOutOfRangeError.
    Entry& EntryAt(int position) {
        if (position < 0 || position >= Count()) throw ArgumentOutOfRangeError("Index was out of range.");
        return entries_[static_cast<std::size_t>(position)];
    }
    const Entry& EntryAt(int position) const { return const_cast<OrderedMap*>(this)->EntryAt(position); }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        RemoveAt(static_cast<int>(it->second));
        return true;
    }
    void RemoveAt(int position) {
        if (position < 0 || position >= Count()) throw ArgumentOutOfRangeError("Index was out of range.");
        // The key is read from the entry itself, so index_ has to drop it before entries_.erase
        // overwrites or destroys that entry.
        index_.erase(entries_[static_cast<std::size_t>(position)].first);
        entries_.erase(entries_.begin() + position);
        // Entries behind the gap have moved down by one. Removing a from a, b, c turns the stored
        // positions of b and c from 1 and 2 into 0 and 1. The cost grows with the number of
        // entries behind the removed one.
        for (std::size_t i = static_cast<std::size_t>(position); i < entries_.size(); ++i) index_[entries_[i].first] = i;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(entries_.size());
        for (const auto& e : entries_) keys.push_back(e.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(entries_.size());
        for (const auto& e : entries_) values.push_back(e.second);
        return values;
    }

    // Iteration yields pair<K, V>; changing a key through it is not allowed (use Remove/Add).
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t, Hash, Eq> index_;
};

// A vector addressed with int indices. Single-item access goes through Check, while methods taking
// a range or an insertion point test their own limits before changing anything. Items() and the
// iterators give direct access to the vector, without these checks.
template <typename T>
class List {
public:
    // A comparison returning a negative number, zero or a positive number.
    using Comparison = std::function<int(const T&, const T&)>;

    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    int Count() const { return static_cast<int>(items_.size()); }

    T& operator[](int index) { return items_[Check(index)]; }
    const T& operator[](int index) const { return items_[Check(index)]; }

    void Add(T item) { items_.push_back(std::move(item)); }
    template <typename Range>
    void AddRange(const Range& range) {
        for (const auto& item : range) items_.push_back(item);
    }
    // index may equal Count (append).
    void Insert(int index, T item) {
        if (index < 0 || index > Count()) OutOfRange();
        // Appends, then rotates the new item into place: x at 1 in a, b, c gives a, b, c, x and
        // then a, x, b, c. With index equal to the old count the rotation moves nothing.
        items_.push_back(std::move(item));
        std::rotate(items_.begin() + index, items_.end() - 1, items_.end());
    }
    // Removes the first equal item.
    bool Remove(const T& item) {
        int i = IndexOf(item);
        if (i < 0) return false;
        items_.erase(items_.begin() + i);
        return true;
    }
    void RemoveAt(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Check(index))); }
    void RemoveRange(int index, int count) {
        // index + count could overflow int, whereas Count() - count cannot once a negative count
        // is ruled out. index == Count() with count 0 passes and removes nothing.
        if (index < 0 || count < 0 || index > Count() - count) OutOfRange();
        items_.erase(items_.begin() + index, items_.begin() + index + count);
    }
    template <typename Pred>
    int RemoveAll(Pred match) {
        // remove_if moves the kept items to the front in their order and returns where they end.
        // The number removed must be taken before erase cuts off the rest.
        auto it = std::remove_if(items_.begin(), items_.end(), match);
        int removed = static_cast<int>(items_.end() - it);
        items_.erase(it, items_.end());
        return removed;
    }
    void Clear() { items_.clear(); }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == item) return static_cast<int>(i);
        }
        return -1;
    }
    int LastIndexOf(const T& item) const {
        // Tests i before lowering it, so the unsigned counter ends cleanly at 0 and an empty list
        // skips the body.
        for (std::size_t i = items_.size(); i-- > 0;) {
            if (items_[i] == item) return static_cast<int>(i);
        }
        return -1;
    }
    template <typename Pred>
    int FindIndex(Pred match) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (match(items_[i])) return static_cast<int>(i);
        }
        return -1;
    }
    template <typename Pred>
    bool Exists(Pred match) const { return FindIndex(match) >= 0; }

    List GetRange(int index, int count) const {
        if (index < 0 || count < 0 || index > Count() - count) OutOfRange();
        return List(std::vector<T>(items_.begin() + index, items_.begin() + index + count));
    }
    void Reverse() { std::reverse(items_.begin(), items_.end()); }

    // Sorts by the comparison (by operator< without one). The order of equal items is kept.
    // The comparison may be inconsistent (NaNs, random answers): the result is then some
    // order of the same items, never a crash.
    void Sort(const Comparison& comparison) { MergeSort(comparison); }
    void Sort() {
        // Builds the three-way answer from operator< alone. Two items of which neither is less,
        // such as a NaN and a number, count as equal.
        MergeSort([](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); });
    }

    // Over a list sorted by the comparison: the index of an equal item, or the bitwise
    // complement of the index where the item would be inserted.
    int BinarySearch(const T& item, const Comparison& comparison) const {
        // Looking for 25 in 10, 20, 30: mid = 1 gives lo = 2, then mid = 2 gives hi = 1, and ~2 =
        // -3 is returned; the caller gets the insertion point back as ~(-3) = 2. An empty list
        // gives ~0 = -1. Since 0 is a valid index, the complement keeps "not found" negative even
        // there.
        int lo = 0, hi = Count() - 1;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            // The list's item is the first argument and the searched one the second. Among several
            // equal items, whichever mid hits first is returned.
            int c = comparison(items_[static_cast<std::size_t>(mid)], item);
            if (c == 0) return mid;
            if (c < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        return ~lo;
    }
    int BinarySearch(const T& item) const {
        return BinarySearch(item, [](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); });
    }

    std::vector<T> ToArray() const { return items_; }
    const std::vector<T>& Items() const { return items_; }
    std::vector<T>& Items() { return items_; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    [[noreturn]] static void OutOfRange() {
        throw ArgumentOutOfRangeError("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    std::size_t Check(int index) const {
        // A negative index must be caught before the cast, which would turn it into a huge size_t.
        if (index < 0 || index >= Count()) OutOfRange();
        return static_cast<std::size_t>(index);
    }
    template <typename Compare>
    void MergeSort(const Compare& compare) {
        // Bottom-up merge sort on indices: every access is bounded whatever compare answers.
        const std::size_t n = items_.size();
        if (n < 2) return;
        std::vector<T> buffer;
        buffer.reserve(n);
        // Each pass merges neighbouring sorted runs of `width` items into buffer and swaps it with
        // items_, so the next pass starts with runs twice as long. Five items take passes of width
        // 1, 2 and 4.
        for (std::size_t width = 1; width < n; width *= 2) {
            buffer.clear();
            for (std::size_t lo = 0; lo < n; lo += 2 * width) {
                // Clamping to n handles the tail. With n = 5 and width = 2, lo = 4 gives mid = hi
                // = 5: the left run is one item, the right run is empty, and the item is just
                // carried over.
                std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
                std::size_t a = lo, b = mid;
                while (a < mid && b < hi) {
                    // The right item goes first only when it is strictly less, which keeps equal
                    // items in order. Neither item has been moved from when they are compared,
                    // since a and b step past an item as it is taken.
                    if (compare(items_[b], items_[a]) < 0) buffer.push_back(std::move(items_[b++]));
                    else buffer.push_back(std::move(items_[a++]));
                }
                while (a < mid) buffer.push_back(std::move(items_[a++]));
                while (b < hi) buffer.push_back(std::move(items_[b++]));
            }
            items_.swap(buffer);
        }
    }

    std::vector<T> items_;
};

// A value of a Hashtable: null, bool, int, double, text, or an object handle (any copyable
// value, e.g. a shared_ptr or engine handle). The As* accessors throw InvalidCastError when
// the value holds another kind, as an unboxing cast would; AsDouble also takes an int.
class HashtableValue {
public:
    HashtableValue() = default;
    // Without this overload nullptr would pick the const char* one and become empty text instead
    // of null.
    HashtableValue(std::nullptr_t) {}
    HashtableValue(bool v) : value_(v) {}
    // Widened so that an int and an int64 of the same number are the same kind and compare equal.
    HashtableValue(int v) : value_(static_cast<std::int64_t>(v)) {}
    HashtableValue(std::int64_t v) : value_(v) {}
    HashtableValue(double v) : value_(v) {}
    HashtableValue(float v) : value_(static_cast<double>(v)) {}
    // Needed for string literals: a pointer would otherwise convert to bool ahead of std::string.
    // A null pointer gives "", not a null value.
    HashtableValue(const char* v) : value_(std::string(v ? v : "")) {}
    HashtableValue(std::string v) : value_(std::move(v)) {}
    HashtableValue(std::string_view v) : value_(std::string(v)) {}
    template <typename T>
    static HashtableValue Object(T object) {
        // Sets value_ directly, so the result is an object even when T has a kind of its own:
        // Object(5).IsInt() is false.
        HashtableValue v;
        v.value_ = std::any(std::move(object));
        return v;
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsBool() const { return std::holds_alternative<bool>(value_); }
    bool IsInt() const { return std::holds_alternative<std::int64_t>(value_); }
    bool IsDouble() const { return std::holds_alternative<double>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    bool IsObject() const { return std::holds_alternative<std::any>(value_); }

    bool AsBool() const { return Get<bool>("bool"); }
    std::int64_t AsInt64() const { return Get<std::int64_t>("int"); }
    int AsInt() const { return static_cast<int>(Get<std::int64_t>("int")); }
    double AsDouble() const {
        if (IsInt()) return static_cast<double>(std::get<std::int64_t>(value_));
        return Get<double>("double");
    }
    const std::string& AsString() const { return Get<std::string>("string"); }
    template <typename T>
    T AsObject() const {
        // Get rejects the other kinds, then any_cast asks for the exact stored type. A stored
        // shared_ptr<Derived> is not found as shared_ptr<Base>; it must be read as the type it was
        // stored with. The caller gets a copy.
        const std::any& a = Get<std::any>("object");
        if (const T* p = std::any_cast<T>(&a)) return *p;
        throw InvalidCastError("Specified cast is not valid.");
    }
    // Text of a bool, number or string ("True", "12", "0.5"); "" for null or an object.
    std::string ToString() const;

    // Objects never compare equal; other kinds compare by kind and value.
    friend bool operator==(const HashtableValue& a, const HashtableValue& b);

private:
    template <typename T>
    const T& Get(const char* kind) const {
        // get_if answers null for another kind, where std::get would throw
        // std::bad_variant_access, so the error can be an InvalidCastError that names the wanted
        // kind.
        if (const T* p = std::get_if<T>(&value_)) return *p;
        throw InvalidCastError(std::string("Specified cast is not valid: the value is not a ") + kind + ".");
    }
    // monostate comes first because a default-constructed variant holds its first alternative,
    // which makes a new value null.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::any> value_;
};

// A layer over an OrderedMap with string keys, so enumeration follows insertion order and Add
// throws for a key already there. It differs in reading through operator[], where a missing key
// gives a shared null value instead of an exception.
class Hashtable {
public:
    Hashtable() = default;
    Hashtable(std::initializer_list<std::pair<std::string, HashtableValue>> items) {
        for (const auto& item : items) Add(item.first, item.second);
    }

    int Count() const { return map_.Count(); }
    void Add(const std::string& key, HashtableValue value) { map_.Add(key, std::move(value)); }
    void Set(const std::string& key, HashtableValue value) { map_.Set(key, std::move(value)); }
    // A missing key reads as null.
    const HashtableValue& operator[](const std::string& key) const {
        // Static, so the reference returned for a missing key stays valid after the call; const,
        // because such reads all share this one object.
        static const HashtableValue null;
        const HashtableValue* found = map_.Find(key);
        return found ? *found : null;
    }
    class Slot {
    public:
        Slot(Hashtable& table, std::string key) : table_(&table), key_(std::move(key)) {}
        Slot& operator=(HashtableValue value) {
            table_->Set(key_, std::move(value));
            return *this;
        }
        // as_const picks the reading operator[]; the non-const one would only make another Slot.
        // Reading a missing key this way gives null and adds nothing.
        operator const HashtableValue&() const { return std::as_const(*table_)[key_]; }
        const HashtableValue* operator->() const { return &std::as_const(*table_)[key_]; }

    private:
        Hashtable* table_;
        std::string key_;
    };
    Slot operator[](const std::string& key) { return {*this, key}; }

    bool ContainsKey(const std::string& key) const { return map_.ContainsKey(key); }
    bool Remove(const std::string& key) { return map_.Remove(key); }
    void Clear() { map_.Clear(); }
    std::vector<std::string> Keys() const { return map_.Keys(); }
    // Const even on a non-const table, so a loop cannot change a key behind the map's index.
    auto begin() const { return map_.begin(); }
    auto end() const { return map_.end(); }

private:
    OrderedMap<std::string, HashtableValue> map_;
};

}  // namespace engine

// BufferList<T>: a small array-backed list. The comma-separated table reader collects the cells
// of one row in it and hands it out again for every row, so reading a table reuses one buffer.
//
// `size` is public: callers read the number of elements in use directly. The capacity is the
// buffer's length; the slots between size and capacity keep whatever was there last (or the
// default value). Indexing is bounded by the capacity, not by the size, and throws
// engine::IndexOutOfRangeError outside it (or when there is no buffer yet).
#pragma once

#include "engine/runtime/errors.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <class T>
class BufferList {
public:
    // Number of elements in use.
    int size = 0;

    BufferList() = default;

    int capacity() const { return buffer_ ? static_cast<int>(buffer_->size()) : 0; }
    bool hasBuffer() const { return buffer_.has_value(); }

    T& operator[](int index) { return Slot(index); }
    const T& operator[](int index) const { return const_cast<BufferList*>(this)->Slot(index); }

    void Add(T item) {
        if (!buffer_ || size == capacity()) AllocateMore();
        (*buffer_)[static_cast<std::size_t>(size)] = std::move(item);
        ++size;
    }

    // Grows the buffer to twice its capacity, at least 32 slots, keeping the elements.
    void AllocateMore() {
        int next = buffer_ ? std::max(2 * capacity(), 32) : 32;
        std::vector<T> grown(static_cast<std::size_t>(next));
        if (buffer_) std::move(buffer_->begin(), buffer_->end(), grown.begin());
        buffer_ = std::move(grown);
    }

    // An index below size shifts the elements from there up by one; an index at or above size
    // appends. A negative index throws.
    void Insert(int index, T item) {
        if (index < 0) ThrowIndex(index);
        if (!buffer_ || size == capacity()) AllocateMore();
        if (index < size) {
            auto& b = *buffer_;
            for (int i = size; i > index; --i) b[Pos(i)] = std::move(b[Pos(i - 1)]);
            b[Pos(index)] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    bool Contains(const T& item) const {
        for (int i = 0; i < size; ++i)
            if ((*buffer_)[Pos(i)] == item) return true;
        return false;
    }

    // Takes out the first element equal to item; false when there is none.
    bool Remove(const T& item) {
        for (int i = 0; i < size; ++i) {
            if ((*buffer_)[Pos(i)] == item) {
                RemoveSlot(i);
                return true;
            }
        }
        return false;
    }

    // An index at or above size does nothing; a negative index throws.
    void RemoveAt(int index) {
        if (index < 0) ThrowIndex(index);
        if (index >= size) return;
        RemoveSlot(index);
    }

    // The last element, taken out; the default value when the list is empty.
    T Pop() {
        if (size == 0) return T();
        --size;
        T last = std::move((*buffer_)[Pos(size)]);
        (*buffer_)[Pos(size)] = T();
        return last;
    }

    // Empties the list and keeps the buffer.
    void Clear() { size = 0; }
    // Empties the list and drops the buffer.
    void Release() {
        size = 0;
        buffer_.reset();
    }
    // Shrinks the buffer to exactly size slots; an empty list drops it.
    void Trim() {
        if (size == 0) {
            buffer_.reset();
            return;
        }
        if (size < capacity()) {
            std::vector<T> exact(std::make_move_iterator(buffer_->begin()),
                                 std::make_move_iterator(buffer_->begin() + size));
            buffer_ = std::move(exact);
        }
    }
    // Trims, then gives the buffer: exactly the elements, or nothing for an empty list.
    std::optional<std::vector<T>> ToArray() {
        Trim();
        return buffer_;
    }

    // A stable exchange sort. Each pass starts just before the first pair it found out of order
    // in the previous pass; passes repeat until one makes no exchange.
    void Sort(const std::function<int(const T&, const T&)>& compare) {
        if (!buffer_) return;
        auto& b = *buffer_;
        int start = 0;
        int last = size - 1;
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (int i = start; i < last; ++i) {
                if (compare(b[Pos(i)], b[Pos(i + 1)]) > 0) {
                    std::swap(b[Pos(i)], b[Pos(i + 1)]);
                    exchanged = true;
                } else if (!exchanged) {
                    start = std::max(i - 1, 0);
                }
            }
        }
    }

    // Walks the first size elements, reading size afresh at every step.
    class Iterator {
    public:
        Iterator(BufferList* list, int index) : list_(list), index_(index) {}
        T& operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator&) const { return index_ < list_->size; }

    private:
        BufferList* list_;
        int index_;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, 0); }

private:
    static std::size_t Pos(int i) { return static_cast<std::size_t>(i); }
    [[noreturn]] static void ThrowIndex(int index) {
        throw engine::IndexOutOfRangeError("Index " + std::to_string(index) + " was outside the bounds of the list.");
    }
    T& Slot(int index) {
        if (!buffer_ || index < 0 || index >= capacity()) ThrowIndex(index);
        return (*buffer_)[Pos(index)];
    }
    // Clears slot i, moves the elements above it down by one and clears the freed last slot.
    void RemoveSlot(int i) {
        auto& b = *buffer_;
        b[Pos(i)] = T();
        --size;
        for (int j = i; j < size; ++j) b[Pos(j)] = std::move(b[Pos(j + 1)]);
        b[Pos(size)] = T();
    }

    std::optional<std::vector<T>> buffer_;
};

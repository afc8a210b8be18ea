/*
 * Pins down a growable list whose buffer capacity and number of used slots can be seen apart.
 * Items and ListOf convert between plain values and the list, so that edits, sorting and
 * enumeration are compared as whole sequences. Several checks look past the used slots to show
 * which calls clear a slot, keep the buffer or drop it.
 */
#include "foundation/buffer_list.h"

#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes a non-const reference because the walk hands out T&. It copies the used elements, not the
// spare capacity.
template <class T>
std::vector<T> Items(BufferList<T>& list) {
    std::vector<T> out;
    for (T& item : list) out.push_back(item);
    return out;
}

BufferList<int> ListOf(std::initializer_list<int> items) {
    BufferList<int> list;
    for (int i : items) list.Add(i);
    return list;
}

using Ints = std::vector<int>;

TEST(TextReaderBufferListTest, GrowsFromThirtyTwoByDoubling) {
    BufferList<int> list;
    EXPECT_FALSE(list.hasBuffer());
    EXPECT_EQ(list.capacity(), 0);
    list.Add(1);
    EXPECT_EQ(list.capacity(), 32);
    // Fills the buffer exactly; the 33rd element then forces the growth to 64 slots, and the first
    // and last elements are checked after it.
    for (int i = 2; i <= 32; ++i) list.Add(i);
    EXPECT_EQ(list.capacity(), 32);
    list.Add(33);
    EXPECT_EQ(list.capacity(), 64);
    EXPECT_EQ(list.size, 33);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[32], 33);
}

TEST(TextReaderBufferListTest, IndexingIsBoundedByCapacity) {
    BufferList<int> list;
    EXPECT_THROW(list[0], engine::IndexOutOfRangeError);  // no buffer yet
    list.Add(7);
    EXPECT_EQ(list[31], 0);  // past size, inside the capacity: the slot's value
    list[31] = 5;
    EXPECT_EQ(list[31], 5);
    EXPECT_THROW(list[32], engine::IndexOutOfRangeError);
    EXPECT_THROW(list[-1], engine::IndexOutOfRangeError);
    const BufferList<int>& view = list;
    EXPECT_THROW(view[99], engine::IndexOutOfRangeError);
}

TEST(TextReaderBufferListTest, InsertAndRemove) {
    auto list = ListOf({1, 2, 3});
    // The three inserts give {0,1,2,3}, then {0,1,9,2,3}, then a 4 at the end.
    list.Insert(0, 0);
    list.Insert(2, 9);
    list.Insert(100, 4);  // at or past the size: appended
    EXPECT_EQ(Items(list), (Ints{0, 1, 9, 2, 3, 4}));
    EXPECT_THROW(list.Insert(-1, 5), engine::IndexOutOfRangeError);

    EXPECT_TRUE(list.Contains(9));
    EXPECT_TRUE(list.Remove(9));
    EXPECT_FALSE(list.Contains(9));
    EXPECT_FALSE(list.Remove(42));
    EXPECT_EQ(Items(list), (Ints{0, 1, 2, 3, 4}));
    EXPECT_EQ(list[5], 0);  // the freed last slot is cleared

    list.RemoveAt(0);
    list.RemoveAt(10);  // past the size: nothing
    EXPECT_EQ(Items(list), (Ints{1, 2, 3, 4}));
    EXPECT_THROW(list.RemoveAt(-1), engine::IndexOutOfRangeError);

    // Only elements in use count.
    list[20] = 77;
    // Slot 20 is inside the capacity of 32 but past the size of 4, so 77 is in the buffer without
    // being in the list.
    EXPECT_FALSE(list.Contains(77));
    EXPECT_FALSE(list.Remove(77));

    BufferList<int> empty;
    EXPECT_FALSE(empty.Contains(0));
    EXPECT_FALSE(empty.Remove(0));
    empty.Insert(3, 1);  // an empty list grows for an insert too
    EXPECT_EQ(Items(empty), (Ints{1}));
}

TEST(TextReaderBufferListTest, PopClearReleaseTrimToArray) {
    BufferList<std::string> empty;
    EXPECT_EQ(empty.Pop(), "");
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.ToArray(), std::nullopt);

    auto list = ListOf({1, 2, 3});
    EXPECT_EQ(list.Pop(), 3);
    EXPECT_EQ(list.size, 2);
    EXPECT_EQ(list[2], 0);  // its slot is cleared

    list.Trim();
    EXPECT_EQ(list.capacity(), 2);
    EXPECT_EQ(list.ToArray(), (Ints{1, 2}));

    // Resets the size alone, so old values stay in their slots and the next Add writes to slot 0
    // again.
    list.Clear();
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.capacity(), 2);  // the buffer stays
    EXPECT_EQ(list[1], 2);
    list.Add(5);
    EXPECT_EQ(Items(list), (Ints{5}));

    list.Release();
    EXPECT_FALSE(list.hasBuffer());
    EXPECT_EQ(list.size, 0);

    auto other = ListOf({4});
    other.Clear();
    EXPECT_EQ(other.ToArray(), std::nullopt);  // trimming an empty list drops its buffer
    EXPECT_FALSE(other.hasBuffer());
}

TEST(TextReaderBufferListTest, SortIsStable) {
    struct Item {
        int key;
        char tag;
        bool operator==(const Item&) const = default;
    };
    BufferList<Item> list;
    for (Item i : {Item{3, 'a'}, Item{1, 'b'}, Item{3, 'c'}, Item{2, 'd'}, Item{1, 'e'}, Item{0, 'f'}, Item{2, 'g'}})
        list.Add(i);
    int compares = 0;
    // The sign of the result decides; zero marks equal keys, which must stay in insertion order.
    // Tags by rising key are f, then b e, then d g, then a c.
    list.Sort([&](const Item& x, const Item& y) {
        ++compares;
        return x.key - y.key;
    });
    std::string order;
    for (Item& i : list) order.push_back(i.tag);
    EXPECT_EQ(order, "fbedgac");
    EXPECT_EQ(list.capacity(), 32);  // slots past the size are not touched
    EXPECT_GT(compares, 0);

    // Many cases against the standard stable sort.
    for (int seed = 1; seed <= 50; ++seed) {
        BufferList<int> numbers;
        std::vector<int> reference;
        unsigned state = static_cast<unsigned>(seed);
        // The seed is also the length, so lists of 1 to 50 elements are sorted, on both sides of
        // the step from 32 to 64 slots.
        for (int i = 0; i < seed; ++i) {
            // Unsigned overflow wraps by definition, so a seed gives the same numbers on each run.
            // The remainder keeps values in 0 to 9, which forces repeats in lists longer than ten.
            state = state * 1103515245u + 12345u;
            int v = static_cast<int>((state >> 16) % 10);
            numbers.Add(v);
            reference.push_back(v);
        }
        numbers.Sort([](int a, int b) { return b - a; });  // descending
        std::stable_sort(reference.begin(), reference.end(), [](int a, int b) { return a > b; });
        EXPECT_EQ(Items(numbers), reference) << seed;
    }

    BufferList<int> none;
    none.Sort([](int a, int b) { return a - b; });
    EXPECT_EQ(none.size, 0);
}

TEST(TextReaderBufferListTest, EnumerationReadsSizeAfresh) {
    auto list = ListOf({1, 2, 3, 4});
    std::vector<int> seen;
    // A range-based for calls end() just once, so the walk can stop early only if its end test
    // reads the list's current size. Popping at 2 cuts the size from 4 to 3: 3 is still visited, 4
    // is not.
    for (int& item : list) {
        seen.push_back(item);
        if (item == 2) list.Pop();  // shortens the walk
    }
    EXPECT_EQ(seen, (Ints{1, 2, 3}));
}

}  // namespace

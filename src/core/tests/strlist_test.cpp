// The string list keeps owned copies in order and refuses bad indices.
#include "core/strlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads count directly and copies each item in index order, so whole-list comparisons show
// contents and order.
std::vector<std::string> items(const strlist *list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count; ++i) out.emplace_back(strlist_getStrAt(list, i));
    return out;
}

TEST(StrList, KeepsCopiesInOrderThroughInsertsAndRemovals)
{
    strlist *list = strlist_malloc();
    ASSERT_NE(list, nullptr);
    char scratch[] = "b";
    // Add and insert return the new count: here 1, then 2, 3 and 4.
    EXPECT_EQ(strlist_add(list, scratch), 1);
    scratch[0] = 'x';  // the list holds its own copy
    EXPECT_EQ(strlist_add(list, "d"), 2);
    // Inserting before index 0 puts "a" first; inserting after index 1 (then "b") puts "c" between
    // "b" and "d".
    EXPECT_EQ(strlist_insertBefore(list, 0, "a"), 3);
    EXPECT_EQ(strlist_insertAfter(list, 1, "c"), 4);
    EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(strlist_contains(list, "c"));
    EXPECT_FALSE(strlist_contains(list, "C"));
    // Removing index 1 drops "b", leaving 3; removing the last drops "d", leaving 2.
    EXPECT_EQ(strlist_removeAt(list, 1), 3);
    EXPECT_EQ(strlist_removeLast(list), 2);
    EXPECT_EQ(items(list), (std::vector<std::string>{"a", "c"}));
    strlist_clear(list);
    EXPECT_EQ(list->count, 0);
    // Removing the last item from an empty list returns -1.
    EXPECT_EQ(strlist_removeLast(list), -1);
    strlist_free(list);
}

TEST(StrList, RefusesIndicesOutsideTheList)
{
    strlist *list = strlist_malloc();
    strlist_add(list, "only");
    // With one item, index 1 is one past the end and is refused too, by insertAfter as well as
    // removeAt.
    for (int index : {-1, 1, 7}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(strlist_insertBefore(list, index, "x"), -1);
        EXPECT_EQ(strlist_insertAfter(list, index, "x"), -1);
        EXPECT_EQ(strlist_removeAt(list, index), -1);
        EXPECT_EQ(strlist_getStrAt(list, index), nullptr);
    }
    EXPECT_EQ(items(list), std::vector<std::string>{"only"});
    strlist_free(list);
    // Freeing null must be accepted without a crash.
    strlist_free(nullptr);
}

}  // namespace

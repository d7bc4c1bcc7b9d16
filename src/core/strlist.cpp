// A growable list of owned string copies on the C heap.
#include "strlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Allocates strlen + 1 bytes so the terminator is copied too; NULL with a message when malloc
// fails. text must not be null, which insert_at checks.
char *copy_of(const char *text)
{
    const size_t size = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(std::malloc(size));
    if (copy == nullptr) {
        puts("error: not enough memory (malloc returned NULL)");
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

// Inserts a copy of `text` at position `at` (0..count).
int insert_at(strlist *list, int at, const char *text)
{
    // at equal to count appends; a position past the end or below zero is refused before anything
    // is allocated.
    if (list == nullptr || text == nullptr || at < 0 || at > list->count) return -1;
    char *copy = copy_of(text);
    if (copy == nullptr) return -1;
    // The array grows by exactly one slot per insert. If realloc fails the old array is still
    // valid and the copy is freed, so the list is unchanged.
    auto **items = static_cast<char **>(std::realloc(list->items, sizeof(char *) * size_t(list->count + 1)));
    if (items == nullptr) {
        puts("error: not enough memory (realloc returned NULL)");
        std::free(copy);
        return -1;
    }
    // Shifts the tail up one slot: with count 3 and at 1, items 1 and 2 move to 2 and 3.
    std::memmove(items + at + 1, items + at, sizeof(char *) * size_t(list->count - at));
    items[at] = copy;
    list->items = items;
    return ++list->count;
}

}  // namespace

strlist *strlist_malloc()
{
    auto *list = static_cast<strlist *>(std::calloc(1, sizeof(strlist)));
    if (list == nullptr) puts("error: not enough memory (malloc returned NULL)");
    return list;
}

// A null list passes position 0, and insert_at then refuses it with -1.
int strlist_add(strlist *list, const char *text) { return insert_at(list, list != nullptr ? list->count : 0, text); }

int strlist_insertBefore(strlist *list, int index, const char *text)
{
    // index must name an existing item, so an empty list always gives -1 here; strlist_add is the
    // way into an empty list.
    if (list == nullptr || index < 0 || index >= list->count) return -1;
    return insert_at(list, index, text);
}

int strlist_insertAfter(strlist *list, int index, const char *text)
{
    if (list == nullptr || index < 0 || index >= list->count) return -1;
    return insert_at(list, index + 1, text);
}

int strlist_removeAt(strlist *list, int index)
{
    if (list == nullptr || index < 0 || index >= list->count) return -1;
    std::free(list->items[index]);
    // The array is not shrunk; the spare slot stays allocated until the next realloc or
    // strlist_clear.
    std::memmove(list->items + index, list->items + index + 1, sizeof(char *) * size_t(list->count - index - 1));
    return --list->count;
}

// On an empty or null list the index is -1, which strlist_removeAt refuses.
int strlist_removeLast(strlist *list) { return strlist_removeAt(list, list != nullptr ? list->count - 1 : -1); }

const char *strlist_getStrAt(const strlist *list, int index)
{
    if (list == nullptr || index < 0 || index >= list->count) return nullptr;
    return list->items[index];
}

bool strlist_contains(const strlist *list, const char *text)
{
    if (list == nullptr || text == nullptr) return false;
    for (int i = 0; i < list->count; ++i)
        if (std::strcmp(list->items[i], text) == 0) return true;
    return false;
}

void strlist_clear(strlist *list)
{
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i) std::free(list->items[i]);
    std::free(list->items);
    list->items = nullptr;
    list->count = 0;
}

void strlist_free(strlist *list)
{
    strlist_clear(list);
    std::free(list);
}

void strlist_infolog(const strlist *list)
{
    if (list == nullptr) return;
    printf("strlist: %d items\n", list->count);
    for (int i = 0; i < list->count; ++i) printf("  [%d] %s\n", i, list->items[i]);
}

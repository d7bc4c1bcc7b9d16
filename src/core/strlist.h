// A growable list of owned string copies on the C heap, from the screen tooling; nothing in the
// system calls it yet.
#pragma once

struct strlist {
    int count;
    char **items;  // `count` owned copies
};

/** A new empty list, or NULL (with a message) when memory runs out. Free it with strlist_free. */
strlist *strlist_malloc();
/** Appends a copy of `text`; the new count, or -1. */
int strlist_add(strlist *list, const char *text);
/** Inserts a copy of `text` before / after the item at `index`; the new count, or -1 for a bad
 *  index or no memory. */
int strlist_insertBefore(strlist *list, int index, const char *text);
int strlist_insertAfter(strlist *list, int index, const char *text);
/** Removes the last item / the item at `index`; the new count, or -1 when there is none. */
int strlist_removeLast(strlist *list);
int strlist_removeAt(strlist *list, int index);
/** The item at `index` (owned by the list), or NULL. */
const char *strlist_getStrAt(const strlist *list, int index);
/** True when an item equals `text` exactly. */
bool strlist_contains(const strlist *list, const char *text);
/** Removes every item. */
void strlist_clear(strlist *list);
/** Frees the list and its items; NULL is ignored. */
void strlist_free(strlist *list);
/** Prints the count and every item. */
void strlist_infolog(const strlist *list);

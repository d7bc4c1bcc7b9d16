// Optional entry points of the device library: names that some library builds lack, looked up
// once by name in the process's global symbol namespace.
#pragma once

#include <mutex>

/** One optional name: resolved at its first use, never looked up again. */
struct optional_entry {
    const char *name;
    std::once_flag resolved{};
    void *address = nullptr;  // NULL when the library lacks the name (or the namespace is closed)
};

/** The address of `entry`'s name, looked up on the first call only (`dlopen` of the process
 *  itself, then `dlsym`; the namespace stays open). NULL when absent, and for every name when the
 *  namespace cannot be opened. Any thread; the first caller writes the entry once. */
void *device_optional_lookup(optional_entry &entry);

/** The looked-up address as the entry point's declared type. */
template <typename Fn>
Fn device_optional_function(optional_entry &entry)
{
    return reinterpret_cast<Fn>(device_optional_lookup(entry));
}

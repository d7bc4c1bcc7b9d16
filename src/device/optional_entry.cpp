// Looking up the device library's optional entry points by name.
#include "optional_entry.h"

#include <dlfcn.h>

void *device_optional_lookup(optional_entry &entry)
{
    std::call_once(entry.resolved, [&entry] {
        // The handle of the process itself stays open for the process's life.
        void *process = dlopen(nullptr, RTLD_NOW);
        entry.address = process != nullptr ? dlsym(process, entry.name) : nullptr;
    });
    return entry.address;
}

// The device library's link stub, loaded the way the real library would be: any call stops the
// process at once and names what was called, instead of answering as if the hardware had done it.
// Death tests fork without exec ("fast" style): an emulated test cannot exec itself.
#include "device/device_lib.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace {

struct StubCall {
    const char *name;
    std::function<void(void *)> call;  // calls the address as the function's own type
};

class DeviceStub : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_ = dlopen(SIGHT_DEVICE_STUB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (library_ != nullptr) dlclose(library_);
    }
    void *library_ = nullptr;
};

TEST_F(DeviceStub, EveryCallStopsTheProcessNamingTheFunction)
{
    const StubCall calls[] = {
        {"app_get_battery_level", [](void *f) { reinterpret_cast<decltype(&app_get_battery_level)>(f)(); }},
        {"app_conf_get_int", [](void *f) { reinterpret_cast<decltype(&app_conf_get_int)>(f)("key", 7); }},
        {"adv_coordinate_zoom_set",
         [](void *f) { reinterpret_cast<decltype(&adv_coordinate_zoom_set)>(f)(nullptr, 0, 2.0f); }},
        {"app_init", [](void *f) { reinterpret_cast<decltype(&app_init)>(f)(nullptr); }},
    };
    for (const StubCall &c : calls) {
        SCOPED_TRACE(c.name);
        void *address = dlsym(library_, c.name);
        ASSERT_NE(address, nullptr) << dlerror();
        EXPECT_DEATH(c.call(address), std::string(c.name) + ": called in the device library's link stub");
    }
}

}  // namespace

// An older device library, which has the variable `pip_reticle_state` but none of the optional
// functions, and a library with the optional functions loaded only later: each optional name is
// looked up once, at its first use, except the phone-control registration, which is looked up
// afresh at every start of the bridge.
#include "device_test_support.h"

#include "device/device_wrappers.h"
#include "device/phone_bridge.h"
#include "testing/ui_test_env.h"

#include <dlfcn.h>

namespace {

TEST(OptionalLookup, FirstUseDecidesForTheProcessButThePhoneServiceIsLookedUpAtEachStart)
{
    ui_test_boot();
    standin_reset();

    // The older library's variable stands in for the missing function.
    auto *legacy_state = static_cast<int *>(dlsym(RTLD_DEFAULT, "pip_reticle_state"));
    ASSERT_NE(legacy_state, nullptr);
    captured_output output = capture_output([] { EXPECT_EQ(pip_reticle_state_set(5), 0); });
    EXPECT_EQ(*legacy_state, 1);
    EXPECT_EQ(pip_reticle_state_set(0), 0);
    EXPECT_EQ(*legacy_state, 0);
    EXPECT_EQ(output.err, "");

    EXPECT_EQ(shutter_lock_state_get(), -1);
    EXPECT_EQ(app_phone_callback_init(), -1);

    // A library with every optional entry point joins the process's global namespace.
    void *optional = dlopen(SIGHT_OPTIONAL_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(optional, nullptr) << dlerror();
    standin_trace_clear();

    EXPECT_EQ(shutter_lock_state_get(), -1) << "an absent name is not looked up again";
    EXPECT_EQ(pip_reticle_state_set(1), 0);
    EXPECT_EQ(*legacy_state, 1) << "nor is a name found earlier";
    EXPECT_FALSE(standin_trace_contains("adv_shutter_status_get"));
    EXPECT_FALSE(standin_trace_contains("app_pip_reticle_state_set"));

    EXPECT_EQ(pip_zoom_set(30), 0) << "a name first used now is found now";
    EXPECT_EQ(app_phone_callback_init(), 0) << "the phone service is looked up at every start";
    EXPECT_TRUE(standin_phone_registered());
    app_phone_callback_deinit();
}

}  // namespace

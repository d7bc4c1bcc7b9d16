// The phone bridge at the runtime shutdown: it fails closed for the rest of the process.
#include "device_test_support.h"

#include "core/startup.h"
#include "device/phone_bridge.h"
#include "testing/ui_test_env.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

// Boots the UI with a reset test store and an empty record, then registers and activates the phone
// callbacks; both must answer 0 first, so that their -1 after the shutdown shows a change.
TEST(PhoneBridgeShutdown, PendingRequestsFailAndTheBridgeNeverOpensAgain)
{
    ui_test_boot();
    standin_reset();
    clear_record();
    ASSERT_EQ(app_phone_callback_init(), 0);
    ASSERT_EQ(app_phone_callback_activate(), 0);

    // The request runs on its own thread so it can wait in the queue while this thread shuts down;
    // -99 marks an empty optional, kept apart from the -1 refusal.
    std::future<int> pending =
        std::async(std::launch::async, [] { return standin_phone_request(4, 1).value_or(-99); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (phone_request_queued_count() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(phone_request_queued_count(), 1);

    // From here on, the pending request, a new request and both callback setups answer -1, and the
    // queue stays empty.
    ui_runtime_consumers_shutdown();
    EXPECT_EQ(pending.get(), -1);
    EXPECT_EQ(standin_phone_request(2, 5), -1) << "the library keeps the callbacks; they refuse";
    EXPECT_EQ(app_phone_callback_init(), -1);
    EXPECT_EQ(app_phone_callback_activate(), -1);
    EXPECT_EQ(phone_request_queued_count(), 0);
}

}  // namespace

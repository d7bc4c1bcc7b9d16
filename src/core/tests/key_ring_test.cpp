// The key ring between the device library's threads and the user-interface thread.
#include "core/key_dispatch.h"
#include "core/ui_clock.h"
#include "liveview/start_menu.h"
#include "menu_doubles.h"
#include "testing/ui_test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class KeyRing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test_boot();
        menu_doubles_reset();
        ui_key_dispatch_close();
        menu_item = &start_menu;
    }
    void TearDown() override { ui_key_dispatch_close(); }

    static std::vector<std::string> handled_keys()
    {
        std::vector<std::string> keys;
        for (const std::string &call : doubles.calls)
            if (call.rfind("key:", 0) == 0) keys.push_back(call);
        return keys;
    }
};

TEST_F(KeyRing, DropsKeysSilentlyWhileIntakeIsClosed)
{
    testing::internal::CaptureStdout();
    menu_deal_with_key(12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ui_key_dispatch_open();
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_TRUE(handled_keys().empty());
}

TEST_F(KeyRing, Keeps31KeysOldestFirstAndDropsThe32ndWithAMessage)
{
    ui_key_dispatch_open();
    for (int key = 1; key <= 31; ++key) menu_deal_with_key(100 + key);
    testing::internal::CaptureStdout();
    menu_deal_with_key(999);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ui key queue full, drop key 999\n");

    ui_key_dispatch_on_timer(nullptr);
    const std::vector<std::string> keys = handled_keys();
    ASSERT_EQ(keys.size(), 31u);
    for (int key = 1; key <= 31; ++key) EXPECT_EQ(keys[key - 1], "key:start_menu:" + std::to_string(100 + key));

    menu_deal_with_key(7);  // room again after the drain
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_EQ(handled_keys().back(), "key:start_menu:7");
}

TEST_F(KeyRing, ClosingEmptiesTheRingAndDeletesTheTimer)
{
    ASSERT_TRUE(ui_key_dispatch_timer_create());
    ASSERT_NE(ui_key_dispatch_timer_id, nullptr);
    ui_key_dispatch_open();
    menu_deal_with_key(11);
    ui_key_dispatch_close();
    EXPECT_EQ(ui_key_dispatch_timer_id, nullptr);

    testing::internal::CaptureStdout();
    menu_deal_with_key(12);  // after the shutdown: dropped without a word
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ui_key_dispatch_open();
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_TRUE(handled_keys().empty()) << "keys stored before the shutdown are discarded";
}

// A handler that blocked through a transition drops what arrived meanwhile, and only that: keys
// stored before the mark still act, in order, and a mark older than an emptied ring takes back
// nothing that is not there. Every key taken back counts as dropped by design, so that a key
// counted neither handled nor dropped is one that was lost.
TEST_F(KeyRing, KeysStoredSinceAMarkAreDroppedAndOlderOnesKept)
{
    const uint32_t dropped = ui_key_dispatch_dropped.load();
    ui_key_dispatch_open();
    menu_deal_with_key(11);
    menu_deal_with_key(12);
    const uint32_t mark = ui_key_intake_mark();
    menu_deal_with_key(1);
    menu_deal_with_key(13);
    ui_key_drop_since(mark);
    EXPECT_EQ(ui_key_dispatch_dropped.load() - dropped, 2u);
    menu_deal_with_key(14);  // after the drop: kept
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_EQ(handled_keys(), (std::vector<std::string>{"key:start_menu:11", "key:start_menu:12", "key:start_menu:14"}));

    const uint32_t stale = ui_key_intake_mark();
    menu_deal_with_key(15);
    ui_key_dispatch_on_timer(nullptr);  // 15 handled before the drop comes
    menu_deal_with_key(16);
    ui_key_drop_since(stale);  // 16 arrived after the mark too, and goes
    EXPECT_EQ(ui_key_dispatch_dropped.load() - dropped, 3u) << "15 was handled, not dropped";
    menu_deal_with_key(7);
    ui_key_dispatch_on_timer(nullptr);
    EXPECT_EQ(handled_keys().size(), 5u);
    EXPECT_EQ(handled_keys().back(), "key:start_menu:7");
}

// Millisecond steps: a key stored just after a drain waits exactly one 5 ms period, not 4 and
// not 6 or more.
TEST_F(KeyRing, TheTimerDrainsEveryFiveMilliseconds)
{
    ASSERT_TRUE(ui_key_dispatch_timer_create());
    ui_key_dispatch_open();
    for (int key = 1; key <= 3; ++key) {
        SCOPED_TRACE("key " + std::to_string(key));
        menu_deal_with_key(key);
        int waited_ms = 0;
        for (; waited_ms <= 12 && handled_keys().size() < size_t(key); ++waited_ms) {
            ui_clock_advance_ms(1);
            lv_timer_handler();
        }
        EXPECT_EQ(waited_ms, 5);
    }
    EXPECT_EQ(handled_keys(), (std::vector<std::string>{"key:start_menu:1", "key:start_menu:2", "key:start_menu:3"}));
}

// Producers on several threads while the user-interface thread drains: every key is either
// handled, in its producer's order, or dropped with the full-ring message.
TEST_F(KeyRing, ProducersOnSeveralThreadsLoseNoKeyAndKeepTheirOrder)
{
    constexpr int PRODUCERS = 4;
    constexpr int KEYS_EACH = 2000;
    ui_key_dispatch_open();
    std::atomic<int> running{PRODUCERS};
    std::vector<std::thread> producers;
    testing::internal::CaptureStdout();
    for (int p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([p, &running] {
            for (int i = 1; i <= KEYS_EACH; ++i) menu_deal_with_key(p * 100000 + i);  // key 0 is never handed on
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) ui_key_dispatch_on_timer(nullptr);
    for (std::thread &t : producers) t.join();
    ui_key_dispatch_on_timer(nullptr);
    const std::string dropped_output = testing::internal::GetCapturedStdout();

    size_t dropped = 0;
    for (size_t at = dropped_output.find("drop key"); at != std::string::npos; at = dropped_output.find("drop key", at + 1))
        ++dropped;
    std::vector<int> last(PRODUCERS, -1);
    size_t handled = 0;
    for (const std::string &call : handled_keys()) {
        const int key = std::stoi(call.substr(std::string("key:start_menu:").size()));
        const int producer = key / 100000;
        const int index = key % 100000;
        ASSERT_GT(index, last[producer]) << "producer " << producer << " out of order";
        last[producer] = index;
        ++handled;
    }
    EXPECT_EQ(handled + dropped, size_t{PRODUCERS} * KEYS_EACH);
}

}  // namespace

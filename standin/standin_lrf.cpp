// The rangefinder's scripted timing and readings: how long each rangefinder call takes, and a queue
// of readings answered in turn before the module goes back to the distance the hardware state holds.
#include "standin_control.h"
#include "standin_internal.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

struct LrfScript {
    std::mutex lock;  // guards everything below
    std::deque<int> readings_dm;
    std::map<std::string, uint32_t> call_ms;
    uint32_t reads = 0;
};

LrfScript &lrf_script()
{
    static LrfScript &instance = *new LrfScript;  // outlives every thread that may still use it at exit
    return instance;
}

}  // namespace

void standin_queue_lrf_readings_dm(const std::vector<int> &readings_dm)
{
    LrfScript &s = lrf_script();
    std::lock_guard lock(s.lock);
    s.readings_dm.insert(s.readings_dm.end(), readings_dm.begin(), readings_dm.end());
}

void standin_set_lrf_call_ms(const std::string &function, uint32_t duration_ms)
{
    LrfScript &s = lrf_script();
    std::lock_guard lock(s.lock);
    s.call_ms[function] = duration_ms;
}

uint32_t standin_lrf_reads()
{
    LrfScript &s = lrf_script();
    std::lock_guard lock(s.lock);
    return s.reads;
}

void standin_lrf_reset()
{
    LrfScript &s = lrf_script();
    std::lock_guard lock(s.lock);
    s.readings_dm.clear();
    s.call_ms.clear();
    s.reads = 0;
}

void standin_lrf_call_delay(const char *function)
{
    uint32_t duration_ms = 0;
    {
        LrfScript &s = lrf_script();
        std::lock_guard lock(s.lock);
        if (const auto it = s.call_ms.find(function); it != s.call_ms.end()) duration_ms = it->second;
    }
    if (duration_ms != 0) standin_sleep_us(uint64_t{duration_ms} * 1000u);
}

int standin_lrf_reading(int state_dm)
{
    LrfScript &s = lrf_script();
    std::lock_guard lock(s.lock);
    ++s.reads;
    if (s.readings_dm.empty()) return state_dm;
    const int reading = s.readings_dm.front();
    s.readings_dm.pop_front();
    return reading;
}

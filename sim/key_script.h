// Key scripts for the simulator: what a user does with the sight's keys, and when, and what the
// device's hardware reports meanwhile.
//
//   # a comment; blank lines are ignored
//   wait 500         wait 500 ms
//   key NEXT         press a key by name (HOME, POWER, LRF, RECORD, SHUTTER, PHOTO, LOCK,
//   key 12           UPGRADE, PREV, NEXT, ENTER, BACK, FAST_PREV, FAST_NEXT) or code 1..16
//   key NEXT 3       press it three times
//   snap live-view   write snapshots named live-view (the overlay, and the overlay over the scene)
//   show func_menu_cont   show a widget of the screen by its name in the widget record (a panel)
//   hide state_bar_cont   hide one
//   open factory_menu     open a menu that no key reaches (the factory menu), from the live view
//   phone brightness 7  the phone app asks for a setting (palette, zoom, brightness, contrast or
//                    scene) with any integer, through the phone-control callbacks, which take a
//                    32-bit word: -1 arrives as 4294967295, and a number beyond 32 bits as the
//                    word's nearest limit
//   stop             the device stops (the end of the script stops it too)
//
// The device's state, set at once:
//   battery 35                   battery level, percent 0..100
//   charger on|off               on the charger or not
//   battery-link on|off          whether the battery is linked
//   compass 270 -1.5 3           heading (degrees 0..359), pitch (-90..90) and roll (-180..180)
//   recoil 2.5                   the recoil sensor's value
//   hotspot 320 200              the hottest point, sensor pixels (0..639, 0..511)
//   shutter free|locked|N        the shutter's status: free, held (status 0) or a raw status
//   date 2026-04-18 09:30[:15]   the device's clock, which runs on from there
//   distance 152.5               what the rangefinder measures, metres (answered in decimetres)
//   storage 1200000 [31000000]   free (and total) storage space in kilobytes
//   fail app_get_battery_level 3 [255]   the next 3 calls of a device function answer 255
//                                (default 1) instead; "app_module_comm:<id>" for one command id
#pragma once

#include "standin/standin_control.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct key_script_step {
    enum class kind {
        wait, key, snap, show, hide, open, phone, stop,
        battery, charger, battery_link, compass, recoil, hotspot, shutter, date, distance, storage, fail,
    } what = kind::stop;
    int value = 0;     // wait: milliseconds; key: code; battery: percent;
                       // charger, battery_link: 1 on; shutter: status; distance: decimetres;
                       // fail: the result
    int repeat = 1;    // key: presses; fail: calls
    std::string name;  // snap: snapshot name; show, hide: widget name; phone: the setting; fail: the
                       // device function
    int setting = 0;   // phone: 0 palette, 1 zoom, 2 brightness, 3 contrast, 4 scene
    uint32_t phone_word = 0;  // phone: the value as the app sends it (a negative one as its
                              // two's complement; beyond 32 bits saturated to 0x80000000 or
                              // 0xFFFFFFFF)
    std::array<int, 2> point{};  // hotspot: x, y; storage: free and total kB (total -1: keep)
    standin_compass compass;     // compass: heading, pitch, roll; recoil: the value
    standin_date_time when{};    // date
    int line = 0;
};

struct key_script {
    std::vector<key_script_step> steps;
    std::string error;  // empty when the script parsed
};

/** Parses a script's text. On a bad line `error` is "line N: ..." with what is wrong, and there are
 *  no steps. */
key_script key_script_parse(const std::string &text);

/** Reads and parses a script file. Anything but a readable regular file (links followed) is an
 *  error naming the path ("cannot read PATH", with what it is when it is there: a directory, no
 *  regular file such as a FIFO, which is never waited on, or a link to nothing). */
key_script key_script_load(const std::string &path);

/** Key code of a key name ("NEXT") or number ("12"); nothing for anything else. */
std::optional<int> key_script_code(const std::string &word);

/** A date and time "YYYY-MM-DD HH:MM[:SS]" (or with 'T' between them) that the device's clock
 *  accepts; nothing for anything else. */
std::optional<standin_date_time> key_script_date(const std::string &text);

// Key scripts for the simulator: what a user does with the sight's keys, and when.
//
//   # a comment; blank lines are ignored
//   wait 500         wait 500 ms
//   key NEXT         press a key by name (HOME, POWER, LRF, RECORD, SHUTTER, PHOTO, LOCK,
//   key 12           UPGRADE, PREV, NEXT, ENTER, BACK, FAST_PREV, FAST_NEXT) or code 1..16
//   key NEXT 3       press it three times
//   snap live-view   write snapshots named live-view (the overlay, and the overlay over the scene)
//   show func_menu_cont   show a widget of the screen by its name in the widget record (a panel)
//   hide state_bar_cont   hide one
//   phone brightness 7  the phone app asks for a setting (palette, zoom, brightness, contrast or
//                    scene) with a value, through the phone-control callbacks
//   stop             the device stops (the end of the script stops it too)
#pragma once

#include <optional>
#include <string>
#include <vector>

struct key_script_step {
    enum class kind { wait, key, snap, show, hide, phone, stop } what;
    int value = 0;       // wait: milliseconds; key: code; phone: the value asked for
    int repeat = 1;      // key: presses
    std::string name;    // snap: snapshot name; show, hide: widget name; phone: the setting
    int setting = 0;     // phone: 0 palette, 1 zoom, 2 brightness, 3 contrast, 4 scene
    int line = 0;
};

struct key_script {
    std::vector<key_script_step> steps;
    std::string error;  // empty when the script parsed
};

/** Parses a script's text. On a bad line `error` names the line and what is wrong. */
key_script key_script_parse(const std::string &text);

/** Reads and parses a script file. */
key_script key_script_load(const std::string &path);

/** Key code of a key name ("NEXT") or number ("12"); nothing for anything else. */
std::optional<int> key_script_code(const std::string &word);

// Key codes from the device library.
#pragma once

// Codes the device library reports for each physical key to the registered key handler; codes 6
// and 8 have no name here.
enum ui_key_code : int {
    UI_KEY_HOME = 1,
    UI_KEY_POWER = 2,
    UI_KEY_LRF = 3,
    UI_KEY_RECORD = 4,
    UI_KEY_SHUTTER = 5,
    UI_KEY_PHOTO = 7,
    UI_KEY_LOCK = 9,
    UI_KEY_UPGRADE = 10,
    UI_KEY_PREV = 11,
    UI_KEY_NEXT = 12,
    UI_KEY_ENTER = 13,
    UI_KEY_BACK = 14,
    UI_KEY_FAST_PREV = 15,
    UI_KEY_FAST_NEXT = 16,
};

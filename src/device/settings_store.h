// Loading, saving and resetting the settings record through the device's key-value store.
#pragma once

/** Loads the whole record with its defaults and repairs. */
void ui_device_paras_init();
/** Writes one integer setting under its text key; 0 or -1. */
int app_conf_set_paras(const char *key, int value);

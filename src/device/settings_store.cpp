// Settings load, save and reset.
#include "settings_store.h"

void ui_device_paras_init() {}                           // placeholder
int app_conf_set_paras(const char *, int) { return 0; }  // placeholder

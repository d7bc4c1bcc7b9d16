// The charging screen.
#include "charge_menu.h"

int usb_power = 0;
int charge_menu_state = 0;

menu_node charge_menu = {nullptr, nullptr, &charge_menu, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void shutdown_with_usb(int) {}        // placeholder
bool goto_charge_menu() { return true; }  // placeholder

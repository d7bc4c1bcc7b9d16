// Process entry of the sight's user interface.
#include "app_main.h"

int main(int, char **)
{
    ui_app_start();
    ui_app_loop();
    ui_app_end();
}

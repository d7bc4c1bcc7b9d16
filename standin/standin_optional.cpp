// The device library's optional entry points, in a library of their own so that a program can be
// linked without them (a library build that lacks them) and take its fallbacks.
#include "standin_internal.h"
#include "standin_picture.h"

#include "device/device_lib.h"

#include <cstring>
#include <string>
#include <type_traits>

extern "C" {

uint8_t app_pip_display_pos_set(uint16_t x, uint16_t y)
{
    const uint8_t result = standin_answer(__func__, std::to_string(x) + ", " + std::to_string(y), 0);
    // Only a 0 result, whether scripted or the default, moves the simulated inset window and
    // counts the call; a scripted failure leaves the picture state as it was.
    if (result == 0) standin_picture_note_pip_window(x, y);
    return result;
}

uint8_t app_pip_zoom_set(int zoom_x10)
{
    const uint8_t result = standin_answer(__func__, std::to_string(zoom_x10), 0);
    if (result == 0) standin_picture_note_pip_zoom(zoom_x10);
    return result;
}

uint8_t app_pip_reticle_state_set(int on)
{
    const uint8_t result = standin_answer(__func__, std::to_string(on), 0);
    if (result == 0) standin_picture_note_pip_reticle(on);
    return result;
}

uint8_t app_pip_reticle_color_set(int code)
{
    const uint8_t result = standin_answer(__func__, std::to_string(code), 0);
    if (result == 0) standin_picture_note_pip_reticle_color(code);
    return result;
}

// The simulated Wi-Fi name is copied only after a 0 result and with a non-null buffer of positive
// size; otherwise the buffer is left untouched and the result returned as is.
uint8_t app_wifi_get_only_name(char *buffer, int size)
{
    const uint8_t result = standin_answer(__func__, std::to_string(size), 0);
    if (result != 0 || buffer == nullptr || size <= 0) return result;
    const std::string name = standin_optional_state_get().wifi_name;
    // At most `size` bytes are copied, and the terminator is written only when room is left: a
    // 5-byte name into size 8 gets '\0' at index 5, while an 8-byte name into size 8 fills the
    // buffer with no '\0'.
    const size_t count = name.size() < static_cast<size_t>(size) ? name.size() : static_cast<size_t>(size);
    std::memcpy(buffer, name.data(), count);
    if (count < static_cast<size_t>(size)) buffer[count] = '\0';
    return result;
}

int adv_shutter_status_get(void *handle, int *status)
{
    // A null handle answers -1 by default and a non-null one 0; the trace shows only "ptr" or
    // "NULL", never the address itself.
    const int result = standin_answer_int(__func__, handle != nullptr ? "ptr" : "NULL", handle != nullptr ? 0 : -1);
    // The status is written only on success and only when `status` points somewhere.
    if (result == 0 && status != nullptr) *status = standin_optional_state_get().shutter_status;
    return result;
}

int adv_picture_freeze_status_set(void *handle, int on)
{
    const int result = standin_answer_int(__func__, std::string(handle != nullptr ? "ptr" : "NULL") + ", " + std::to_string(on),
                                          handle != nullptr ? 0 : -1);
    // Any nonzero `on` is recorded as 1, so 2 and 1 freeze alike.
    if (result == 0) standin_picture_frozen_set(on != 0 ? 1 : 0);
    return result;
}

uint8_t app_phone_control_callback_register(phone_control_callbacks *callbacks)
{
    // Null callbacks default to 1, a refusal; only a 0 result hands them to
    // standin_phone_register, so a scripted failure keeps non-null callbacks unregistered too.
    const uint8_t result = standin_answer(__func__, callbacks != nullptr ? "callbacks" : "NULL", callbacks != nullptr ? 0 : 1);
    if (result == 0) standin_phone_register(callbacks);
    return result;
}

}  // extern "C"

// The program looks these up by name and calls them through the shapes its header declares.
static_assert(std::is_same_v<decltype(&app_pip_display_pos_set), app_pip_display_pos_set_fn>);
static_assert(std::is_same_v<decltype(&app_pip_zoom_set), app_pip_zoom_set_fn>);
static_assert(std::is_same_v<decltype(&app_pip_reticle_state_set), app_pip_reticle_state_set_fn>);
static_assert(std::is_same_v<decltype(&app_pip_reticle_color_set), app_pip_reticle_color_set_fn>);
static_assert(std::is_same_v<decltype(&app_wifi_get_only_name), app_wifi_get_only_name_fn>);
static_assert(std::is_same_v<decltype(&adv_shutter_status_get), adv_shutter_status_get_fn>);
static_assert(std::is_same_v<decltype(&adv_picture_freeze_status_set), adv_picture_freeze_status_set_fn>);
static_assert(std::is_same_v<decltype(&app_phone_control_callback_register), app_phone_control_callback_register_fn>);

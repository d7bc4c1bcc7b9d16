// Raising a live-view mark to the front of its parent without repainting the whole parent.
#include "overlay_raise.h"

#include <cstdint>

void overlay_raise(lv_obj_t *obj)
{
    if (obj == nullptr) return;
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == nullptr || parent->spec_attr == nullptr) return;
    const uint32_t count = lv_obj_get_child_cnt(parent);
    const int32_t index = lv_obj_get_index(obj);
    if (index < 0 || static_cast<uint32_t>(index) + 1 >= count) return;
    lv_obj_t **children = parent->spec_attr->children;
    for (uint32_t i = static_cast<uint32_t>(index); i + 1 < count; ++i) children[i] = children[i + 1];
    children[count - 1] = obj;
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, nullptr);
    lv_obj_invalidate(obj);
}

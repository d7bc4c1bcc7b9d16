// Live-view helpers the system menu calls that the live view does not offer yet.
#pragma once

/** Shows or hides the watermark logo over the live view. User-interface thread. */
void gui_watermark_logo_update(bool show);
/** Suspends picture-in-picture while a menu covers the live image; 0 when done. User-interface
 *  thread. */
int start_menu_suspend_pip_for_menu();
/** Restores picture-in-picture after a menu; 0 when done. User-interface thread. */
int start_menu_resume_pip_after_menu();
/** Shows or hides the shutter-protection hint. User-interface thread. */
void gui_shutter_protection_hint_set_visible(bool show);

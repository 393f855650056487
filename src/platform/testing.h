#pragma once

// Input as a user gives it, for tests of the window layers (which cannot
// include Qt). The events are queued: the next key poll or message handling
// takes them.
namespace ui {

class Window;

// A key press on w with the text it types on a US keyboard: letters (upper
// case with Shift, control codes with Ctrl), digits, space, Enter, Escape,
// Backspace, Tab; no text for arrows, F-keys and the like.
void SimulateKeyPress(Window* w, int vk, bool ctrl = false, bool shift = false, bool alt = false);

// A click on w's title-bar close box; the close runs once pending events are
// handled (ProcessPendingEvents).
void SimulateCloseBox(Window* w);

}  // namespace ui

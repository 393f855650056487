#pragma once

// Input as a user gives it, for tests of the window layers (which cannot
// include Qt). The events are queued: the next key poll or message handling
// takes them.
namespace ui {

class Window;
class Dialog;

// A key press on w with the text it types on a US keyboard: letters (upper
// case with Shift, control codes with Ctrl), digits, space, Enter, Escape,
// Backspace, Tab; no text for arrows, F-keys and the like.
void SimulateKeyPress(Window* w, int vk, bool ctrl = false, bool shift = false, bool alt = false);

// A left click at (x, y) of w's drawing area, pressed and released, queued
// as the window system queues it.
void PostClick(Window* w, int x, int y);

// The stop key Q pressed as a user presses it, `seconds` from now (or at
// the first key poll of a long computation after that): on the widget that
// has the keyboard, else the active window, else the computing window. A
// later call replaces a press not yet made.
void PressStopKeyAfter(double seconds);
// Drops a press not yet made; true when the key was pressed since the
// last PressStopKeyAfter.
bool CancelStopKey();

// The id of the control of d that has the keyboard, when d is the active
// window; 0 otherwise.
int KeyboardItemOf(Dialog& d);
// d is on the screen as a window w owns, which the window system keeps
// above w (both shown).
bool ShownAboveItsOwner(Dialog& d, Window& w);

// w's frame dragged by the user to a client width and height: the window
// system resizes it, not the program's placement.
void SimulateUserResize(Window* w, int width, int height);

// A click on w's title-bar close box; the close runs once pending events are
// handled (ProcessPendingEvents).
void SimulateCloseBox(Window* w);
// The same click as the window system reports it: queued, so that a
// computation started before the queue is looked at meets it at its first
// key poll.
void PostCloseBox(Window* w);

// The program's thread stops for ms milliseconds after each click handed
// back and after each modal box or dialog has returned, as a loaded machine
// stalls it; 0 for none.
void SetStallForTests(int ms);

// The real modal box or dialog that is running now (a message box, or a
// dialog's Execute), answered as a user answers it: kButton presses the
// button with that id (a message box's kIdOk, kIdCancel, kIdYes or kIdNo, a
// dialog's control id). False when none runs or it has no such button.
// kLetter types the letter given as id (a key alone, as a user types it).
enum class ModalAnswer { kButton, kEscape, kCloseBox, kLetter };
bool AnswerModal(ModalAnswer how, int id = 0);
// Answers the modal box or dialog that runs `seconds` from now, if one
// does: a guard for a test that would otherwise wait in it for ever.
void AnswerModalAfter(double seconds, ModalAnswer how, int id = 0);
// Answers the next modal box that opens, from inside its own loop; one that
// does not open within a few seconds is not waited for any longer.
void AnswerNextModal(ModalAnswer how, int id = 0);

}  // namespace ui

#pragma once
// Enter (and the keypad's Enter) presses the push button that has the
// focus, as Space does, in every window of the program: outside a dialog a
// push button takes only Space. Installed once by every program's start-up.
namespace kv {

void installEnterPressesFocusedButton();

} // namespace kv

/*
 * Hands the message to the message service; a closed owner becomes null.
 */
#include "runtime/message_box.h"

#include "runtime/windows/window_widget.h"

namespace rt {

void ShowMessage(WindowRef owner, MessageKind kind, std::string_view title, std::string_view text) {
    Messages().Show(kind, title, text, owner.get());
}

}  // namespace rt

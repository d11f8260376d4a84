/*
 * Finds the window's own HandlerState, or makes one that the window owns.
 */
#include "handler_state.h"

#include "test_main.h"

HandlerState& handlerState(TForm_main& form) {
    auto* state = form.findChild<HandlerState*>(QString(), Qt::FindDirectChildrenOnly);
    if (!state)
        state = new HandlerState(&form);
    return *state;
}

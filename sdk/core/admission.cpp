/*
 * Puts handle states into words. statesText tries the three states in a fixed order and joins the
 * names whose bit is set, so kOpened gives "open or grabbing" and an empty set gives an empty
 * string.
 */
#include "admission.h"

namespace tssdk {

const char* stateName(HandleState state)
{
    switch (state) {
        case HandleState::Created:
            return "created";
        case HandleState::Open:
            return "open";
        case HandleState::Grabbing:
            return "grabbing";
    }
    return "?";
}

std::string statesText(StateSet states)
{
    std::string text;
    for (HandleState state : {HandleState::Created, HandleState::Open, HandleState::Grabbing}) {
        if ((states & stateBit(state)) != 0) {
            text += (text.empty() ? "" : " or ") + std::string(stateName(state));
        }
    }
    return text;
}

}  // namespace tssdk

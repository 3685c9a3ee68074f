// Which handle states each C API call runs in, and what it answers in the
// others: the core's whole state matrix. A call is admitted by
// Core::admit before any backend is asked.
#ifndef TSSDK_CORE_ADMISSION_H
#define TSSDK_CORE_ADMISSION_H

#include <memory>
#include <mutex>
#include <string>

#include "handletable.h"

namespace tssdk {

// Sets of handle states.
using StateSet = unsigned;
constexpr StateSet stateBit(HandleState state) { return 1u << static_cast<unsigned>(state); }
constexpr StateSet kCreated = stateBit(HandleState::Created);
constexpr StateSet kOpen = stateBit(HandleState::Open);
constexpr StateSet kGrabbing = stateBit(HandleState::Grabbing);
constexpr StateSet kOpened = kOpen | kGrabbing;
constexpr StateSet kAnyState = kCreated | kOpen | kGrabbing;

// What a handle whose device went away (lost) answers.
enum class WhenLost {
    NotConnected,  // TSR_E_NOT_CONNECTED, whatever the state
    Admitted,      // runs in any state: it tears down
    OnlyInStates,  // runs in its states; in the others TSR_E_NOT_CONNECTED
};

struct Rule {
    StateSet states;  // outside them: TSR_E_WRONG_STATE
    WhenLost lost;
    // Serialised with the handle's other state changes. From inside the
    // handle's own callback, while another thread holds them: TSR_E_WRONG_STATE.
    bool transition;
};

namespace rules {
// clang-format off
//                                states     lost                    transition
constexpr Rule destroy      {kAnyState, WhenLost::Admitted,     true};
constexpr Rule open         {kCreated,  WhenLost::NotConnected, true};
constexpr Rule close        {kOpened,   WhenLost::Admitted,     true};
constexpr Rule deviceInfo   {kAnyState, WhenLost::NotConnected, false};
constexpr Rule attach       {kOpen,     WhenLost::NotConnected, true};
constexpr Rule subscribe    {kOpened,   WhenLost::NotConnected, true};
constexpr Rule start        {kOpen,     WhenLost::NotConnected, true};
constexpr Rule stop         {kGrabbing, WhenLost::OnlyInStates, true};
constexpr Rule statistics   {kOpened,   WhenLost::NotConnected, false};
constexpr Rule socketWrite  {kOpen,     WhenLost::NotConnected, true};
constexpr Rule socketRead   {kOpened,   WhenLost::NotConnected, false};
constexpr Rule feature      {kOpened,   WhenLost::NotConnected, false};
constexpr Rule forceIp      {kAnyState, WhenLost::NotConnected, false};
// clang-format on
}  // namespace rules

// "created", "open", "grabbing"; "open or grabbing" and the like.
const char* stateName(HandleState state);
std::string statesText(StateSet states);

// An admitted call: its handle, the transition lock when the rule takes it,
// and the state and lost flag as they were at admission.
struct Admitted {
    std::shared_ptr<HandleEntry> entry;
    std::unique_lock<std::mutex> transition;
    HandleState state = HandleState::Created;
    bool lost = false;
};

}  // namespace tssdk

#endif  // TSSDK_CORE_ADMISSION_H

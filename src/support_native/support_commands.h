#pragma once
// The six native-support commands of the command table and their managed state.
#include "lib/command_table.h"
#include "lib/state_registry.h"

namespace quorvel {

// Registers the empty NativeSupportState; start-up calls it before any command.
void manage_support_state(StateRegistry& registry);

// native_support_available, native_support_create_offer, native_support_set_answer,
// native_support_add_ice_candidate, native_support_save_next_frame, native_support_stop.
void add_support_commands(CommandTable& table);

}  // namespace quorvel

#pragma once
// The token store as shell services for the page: `token_store_snapshot` (all
// tokens, read once when the page starts), `token_store_write` {key, value} and
// `token_store_remove` {key}. They run in call order on the UI thread, so a
// sign-in followed by a sign-out can never be stored the other way round.
#include "lib/command_table.h"
#include "lib/token_store.h"

namespace quorvel {

void add_token_store_commands(CommandTable& table, TokenStore& store);

}  // namespace quorvel

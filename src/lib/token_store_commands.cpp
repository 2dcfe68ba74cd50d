/*
 * Exposes a token store to the page as three commands that forward to it. The bodies refer to the
 * store, which must outlive them, and hold no state of their own.
 */
#include "lib/token_store_commands.h"

namespace quorvel {

void add_token_store_commands(CommandTable& table, TokenStore& store) {
  table.add(Command{"token_store_snapshot", RunsOn::CallingThread, {}, [&store](const CommandCall&) -> CommandResult {
                      return store.snapshot();
                    }});
  table.add(Command{"token_store_write",
                    RunsOn::CallingThread,
                    {{"key", a_string()}, {"value", a_string()}},
                    [&store](const CommandCall& call) {
                      // The parameter specs ask only for strings; the store itself checks the
                      // key's form and the token's length, and its refusal becomes the command's
                      // error.
                      return null_or_error(store.write(call.args.at("key").get<std::string>(),
                                                       call.args.at("value").get<std::string>()));
                    }});
  table.add(
      Command{"token_store_remove", RunsOn::CallingThread, {{"key", a_string()}}, [&store](const CommandCall& call) {
                return null_or_error(store.remove(call.args.at("key").get<std::string>()));
              }});
}

}  // namespace quorvel

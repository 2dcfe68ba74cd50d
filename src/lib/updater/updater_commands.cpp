/*
 * Connects the updater to the page: it builds the settings from compiled-in values or the
 * environment, and registers two commands that turn the updater's results into JSON. A null answer
 * from the check means that nothing newer is offered, while from the install command it means
 * success. The commands hold the updater by reference, so it must outlive the table.
 */
#include "lib/updater/updater_commands.h"

#include "base/app_config.h"

#ifndef QUORVEL_UPDATE_MANIFEST_URL
#define QUORVEL_UPDATE_MANIFEST_URL ""
#endif
#ifndef QUORVEL_UPDATE_PUBLIC_KEY
#define QUORVEL_UPDATE_PUBLIC_KEY ""
#endif

namespace quorvel::updater {

using nlohmann::json;

namespace {

json progress_payload(const DownloadEvent& event) {
  switch (event.kind) {
    case DownloadEvent::Kind::Started:
      // An unknown length is sent as an explicit null, so the page finds the contentLength key in
      // each Started event.
      return {{"event", "Started"},
              {"data", {{"contentLength", event.content_length ? json(*event.content_length) : json(nullptr)}}}};
    case DownloadEvent::Kind::Progress:
      return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case DownloadEvent::Kind::Finished:
      break;
  }
  return {{"event", "Finished"}};
}

}  // namespace

UpdaterSettings configured_updater_settings(const std::function<const char*(const char*)>& environment,
                                            bool environment_overrides) {
  auto setting = [&](const char* name, const char* built_in) {
    const char* value = environment_overrides ? environment(name) : nullptr;
    // A variable that is unset or empty falls back to the built-in value. With overrides off,
    // `environment` is not called at all.
    return std::string(value && *value ? value : built_in);
  };
  UpdaterSettings settings;
  settings.manifest_url = setting("QUORVEL_UPDATE_MANIFEST_URL", QUORVEL_UPDATE_MANIFEST_URL);
  settings.public_key = setting("QUORVEL_UPDATE_PUBLIC_KEY", QUORVEL_UPDATE_PUBLIC_KEY);
  settings.current_version = std::string(config::app_version());
  return settings;
}

void add_updater_commands(CommandTable& table, Updater& updater) {
  table.add(Command{"updater_check", RunsOn::AsyncRuntime, {}, [&updater](const CommandCall&) -> CommandResult {
                      auto found = updater.check();
                      if (!found) return fail(found.error());
                      if (!found.value()) return json(nullptr);
                      const auto& update = *found.value();
                      return json{{"version", update.version},
                                  {"currentVersion", std::string(config::app_version())},
                                  {"date", update.pub_date},
                                  {"body", update.notes}};
                    }});
  table.add(Command{
      "updater_download_and_install", RunsOn::AsyncRuntime, {}, [&updater](const CommandCall& call) -> CommandResult {
        auto& events = call.services.events;
        // This call returns only when the install has succeeded or failed; the progress events
        // reach the page while it is still running.
        auto installed = updater.download_and_install(
            [&events](const DownloadEvent& event) { events.emit(kProgressEvent, progress_payload(event)); });
        if (!installed) return fail(installed.error());
        return json(nullptr);
      }});
}

}  // namespace quorvel::updater

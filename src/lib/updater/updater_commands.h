#pragma once
// The updater as shell services for the page: `updater_check` and
// `updater_download_and_install`, whose progress arrives as "updater:progress"
// events ({event: "Started", data: {contentLength}}, {event: "Progress", data:
// {chunkLength}}, {event: "Finished"}).
#include <functional>

#include "lib/command_table.h"
#include "lib/updater/updater.h"

namespace quorvel::updater {

inline constexpr std::string_view kProgressEvent = "updater:progress";

// The manifest address and key of this build, each replaced by the deployment's
// QUORVEL_UPDATE_MANIFEST_URL / QUORVEL_UPDATE_PUBLIC_KEY when those are set.
UpdaterSettings configured_updater_settings(const std::function<const char*(const char*)>& environment);

void add_updater_commands(CommandTable& table, Updater& updater);

}  // namespace quorvel::updater

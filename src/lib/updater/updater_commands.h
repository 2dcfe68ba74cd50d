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

// Whether this build lets the environment replace its update address and key: on in
// test builds (CMake option QUORVEL_UPDATE_TEST_OVERRIDES), off in release builds, where
// anyone who can set a variable for the process could otherwise choose what it installs.
#ifdef QUORVEL_UPDATE_TEST_OVERRIDES
inline constexpr bool kUpdateEnvironmentOverrides = true;
#else
inline constexpr bool kUpdateEnvironmentOverrides = false;
#endif

// The manifest address and key of this build; with `environment_overrides`, each is
// replaced by QUORVEL_UPDATE_MANIFEST_URL / QUORVEL_UPDATE_PUBLIC_KEY when those are set.
UpdaterSettings configured_updater_settings(const std::function<const char*(const char*)>& environment,
                                            bool environment_overrides = kUpdateEnvironmentOverrides);

void add_updater_commands(CommandTable& table, Updater& updater);

}  // namespace quorvel::updater

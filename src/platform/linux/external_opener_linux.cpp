/*
 * Hands addresses to the desktop's default handler and shows items in the file manager. Revealing
 * first asks the file manager over the session bus to select the item; if that fails for any
 * reason, the parent folder is opened through the same launch path as an address.
 */
#include "platform/linux/external_opener_linux.h"

#include <gio/gio.h>

#include <filesystem>
#include <string>

#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform::gtk {

namespace {

Outcome launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return succeeded();
  std::string message = error ? error->message : "unknown error";
  const int code = error ? error->code : 0;
  // Frees the error only after its message and code were copied out.
  g_clear_error(&error);
  return fail("cannot open " + uri + ": " + message + " (" + std::to_string(code) + ")");
}

}  // namespace

Outcome GioExternalOpener::open_url(std::string_view url) { return launch_uri(std::string(url)); }

Outcome GioExternalOpener::reveal_item(std::string_view path) {
  std::error_code error;
  // g_filename_to_uri accepts absolute paths only.
  const auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error || !std::filesystem::exists(absolute))
    return fail("cannot reveal " + std::string(path) + ": no such file or folder");

  // The file manager's ShowItems selects the item; without one, open its folder.
  GCharPtr uri(g_filename_to_uri(absolute.c_str(), nullptr, nullptr));
  GError* bus_error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error));
  // Having no bus is not reported, as the folder can still be opened. Clearing also resets the
  // pointer to null, which GLib requires before it is passed again.
  g_clear_error(&bus_error);
  if (bus && uri) {
    const gchar* uris[] = {uri.get(), nullptr};
    // Blocks the caller for at most 2000 ms.
    GVariant* shown = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &bus_error);
    g_clear_error(&bus_error);
    if (shown) {
      g_variant_unref(shown);
      return succeeded();
    }
  }
  GCharPtr folder_uri(g_filename_to_uri(absolute.parent_path().c_str(), nullptr, nullptr));
  return launch_uri(folder_uri ? folder_uri.get() : "");
}

}  // namespace quorvel::platform::gtk

// Secrets in the user's keyring through the Secret Service (libsecret), with the
// encrypted file as the fallback where no keyring answers.
#include <libsecret/secret.h>

#include <string>

#include "base/app_config.h"
#include "platform/linux/encrypted_file_secrets.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/secret_storage.h"

namespace quorvel::platform {

namespace {

using gtk::GObjectPtr;

// The schema is static because callers keep only a pointer to it. With SECRET_SCHEMA_NONE the
// schema's name is part of every match, so items stored under other schemas are not found. The
// entry with the null name ends the attribute list.
const SecretSchema* token_schema() {
  static const SecretSchema schema = {
      "com.brenmark.quorvel.Token",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Takes over the error: its message is copied before it is freed, so callers must not touch it
// afterwards.
std::string take_message(GError* error, const std::string& what) {
  std::string text = what + ": " + (error ? error->message : "unknown error");
  if (error) g_error_free(error);
  return text;
}

// SecretValue is a reference-counted boxed type, not a GObject, so g_object_unref would not fit
// it.
struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// Keeps one keyring item per key, told apart by the "key" attribute. The calls are synchronous and
// block the calling thread until the service answers.
class SecretServiceStorage final : public SecretStorage {
 public:
  std::string_view kind() const override { return "Secret Service"; }

  Result<std::map<std::string, std::string>> load_all() override {
    GError* error = nullptr;
    // Left empty on purpose: with no attribute to narrow it, the search matches on the schema
    // alone and finds all the stored keys.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    // SEARCH_ALL asks for more than the first match, UNLOCK also opens locked items, which may
    // prompt the user, and LOAD_SECRETS fetches the values along with the items.
    GList* items = secret_password_searchv_sync(
        token_schema(), attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(attributes);
    if (error) return fail(take_message(error, "cannot read the keyring"));
    std::map<std::string, std::string> secrets;
    for (GList* entry = items; entry; entry = entry->next) {
      auto* item = static_cast<SecretRetrievable*>(entry->data);
      GHashTable* found = secret_retrievable_get_attributes(item);
      // The string belongs to the table, so the table is released only after the map has made its
      // copy.
      const auto* key = static_cast<const char*>(g_hash_table_lookup(found, "key"));
      // Errors are not collected here: an item whose secret cannot be read is left out and the
      // rest still load.
      std::unique_ptr<SecretValue, SecretValueUnref> value(
          secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr));
      // The text is null when the secret is not of a text type; the key is then kept with an empty
      // value.
      if (key && value) secrets[key] = secret_value_get_text(value.get()) ? secret_value_get_text(value.get()) : "";
      g_hash_table_unref(found);
    }
    // Drops the list and the reference it holds on each item; an empty list is null, which is fine
    // here.
    g_list_free_full(items, g_object_unref);
    return secrets;
  }

  Outcome store(std::string_view key, std::string_view secret) override {
    GError* error = nullptr;
    // A string_view need not end in a null byte, and libsecret expects C strings.
    const std::string name(key), text(secret);
    const std::string label = std::string(config::kProductName) + " " + name;
    // An item with the same key in the default collection is replaced, so storing twice updates
    // the value. The attribute pairs must end with a null.
    secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &error,
                               "key", name.c_str(), nullptr);
    if (error) return fail(take_message(error, "cannot store " + name + " in the keyring"));
    return succeeded();
  }

  Outcome remove(std::string_view key) override {
    GError* error = nullptr;
    const std::string name(key);
    // The return value only says whether something was removed. A key that was not there sets no
    // error, so removing it counts as success.
    secret_password_clear_sync(token_schema(), nullptr, &error, "key", name.c_str(), nullptr);
    if (error) return fail(take_message(error, "cannot remove " + name + " from the keyring"));
    return succeeded();
  }
};

// A keyring counts only when the service answers and its default collection can
// be used without asking the user.
bool secret_service_usable() {
  GError* error = nullptr;
  GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error));
  if (error) {
    g_error_free(error);
    return false;
  }
  GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                           SECRET_COLLECTION_NONE, nullptr, &error));
  if (error) {
    g_error_free(error);
    return false;
  }
  // The collection is null without an error when nothing carries the default alias. A locked one
  // would need a prompt, so it counts as unusable too.
  return collection && !secret_collection_get_locked(collection.get());
}

// Without a session bus GLib would try to autolaunch one; there is no keyring then.
bool session_bus_exists() {
  // The variable alone is enough; otherwise a socket named "bus" in the runtime directory, the
  // usual place for a user session, is looked for.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus");
}

}  // namespace

// The order matters: the bus check comes first and cuts the condition short, so libsecret is not
// called at all without a bus.
std::unique_ptr<SecretStorage> open_secret_storage(const std::filesystem::path& data_dir) {
  if (session_bus_exists() && secret_service_usable()) return std::make_unique<SecretServiceStorage>();
  return linux_secrets::open_encrypted_file_storage(data_dir);
}

}  // namespace quorvel::platform

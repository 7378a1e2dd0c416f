/*
 * Keeps, looks up and forgets a site's master code in the desktop Secret Service through
 * libsecret. An item is found by a single "site" attribute that holds the site name, converted
 * from cp1251 to UTF-8. Every public call first runs KeyringAvailable, which needs a session bus
 * address in the environment and then asks the bus daemon whether the Secret Service name is owned
 * or can be started. Without one, storing fails with a message, lookup returns nothing and
 * forgetting does nothing. Each GLib error is freed through Reason, which also turns its message
 * into cp1251.
 */
#include "sites/Keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

// The bus name looked up among the owned and the activatable names.
constexpr const char* kServiceName = "org.freedesktop.secrets";

// Built once and shared by every call; the nullptr entry ends the attribute list after the single
// "site" attribute.
const SecretSchema& Schema() {
  static const SecretSchema schema = {
      "org.zorvan.config.MasterCode",
      SECRET_SCHEMA_NONE,
      {{"site", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return schema;
}

// Frees the GError it is given and returns its message in cp1251, or "?" when there is none.
// Callers that only need the error freed discard the text.
std::string Reason(GError* error) {
  const std::string text = error && error->message ? error->message : "?";
  if (error) g_error_free(error);
  return Utf8ToCp1251(text);
}

}  // namespace

bool KeyringAvailable() {
  // Without a session bus, GLib would try to launch one (X11 autolaunch): nothing to ask.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  // The bus may be there without a keyring on it: the Secret Service's name must be owned or
  // start on demand.
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    Reason(error);
    return false;
  }
  // Calls a method of the bus daemon with a 2000 ms time-out. On failure it frees the error and
  // resets the pointer, so the next call starts with a null GError. A reply that comes back
  // belongs to the caller.
  auto ask = [&](const char* method, GVariant* arguments) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (!reply) {
      Reason(error);
      error = nullptr;
    }
    return reply;
  };
  bool found = false;
  if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", kServiceName))) {
    gboolean has = FALSE;
    g_variant_get(owned, "(b)", &has);
    found = has;
    g_variant_unref(owned);
  }
  // When the name has no owner, a Secret Service that D-Bus can start on demand counts too. "&s"
  // borrows each name from the reply, so the reply is released only after the loop.
  if (!found)
    if (GVariant* names = ask("ListActivatableNames", nullptr)) {
      GVariantIter* iter = nullptr;
      const gchar* name = nullptr;
      g_variant_get(names, "(as)", &iter);
      while (!found && g_variant_iter_next(iter, "&s", &name)) found = g_strcmp0(name, kServiceName) == 0;
      g_variant_iter_free(iter);
      g_variant_unref(names);
    }
  g_object_unref(bus);
  return found;
}

// Stores the code in the default collection, labelled with the site's UTF-8 name. Both a missing
// keyring and a failed store return false with a cp1251 reason.
bool KeepMasterCode(const std::string& site, const std::string& code, std::string& error) {
  if (!KeyringAvailable()) {
    error = W("хранилище ключей рабочего стола (Secret Service) не найдено");
    return false;
  }
  GError* failure = nullptr;
  const std::string name = Cp1251ToUtf8(site);
  const std::string label = "Zorvan: " + name;
  if (!secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), code.c_str(), nullptr, &failure,
                                  "site", name.c_str(), nullptr)) {
    error = Reason(failure);
    return false;
  }
  return true;
}

std::optional<std::string> KeptMasterCode(const std::string& site) {
  if (!KeyringAvailable()) return std::nullopt;
  GError* failure = nullptr;
  const std::string name = Cp1251ToUtf8(site);
  // Null comes back both when no item matches and on an error; only an error sets failure, which
  // is then freed.
  gchar* code = secret_password_lookup_sync(&Schema(), nullptr, &failure, "site", name.c_str(), nullptr);
  if (!code) {
    if (failure) Reason(failure);
    return std::nullopt;
  }
  std::string kept = code;
  secret_password_free(code);
  return kept;
}

void ForgetMasterCode(const std::string& site) {
  if (!KeyringAvailable()) return;
  GError* failure = nullptr;
  const std::string name = Cp1251ToUtf8(site);
  // A failure is not reported; the error is only freed.
  if (!secret_password_clear_sync(&Schema(), nullptr, &failure, "site", name.c_str(), nullptr) && failure) Reason(failure);
}

}  // namespace zorvan

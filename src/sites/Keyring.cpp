#include "sites/Keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

const SecretSchema& Schema() {
  static const SecretSchema schema = {
      "org.zorvan.config.MasterCode",
      SECRET_SCHEMA_NONE,
      {{"site", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return schema;
}

std::string Reason(GError* error) {
  const std::string text = error && error->message ? error->message : "?";
  if (error) g_error_free(error);
  return Utf8ToCp1251(text);
}

}  // namespace

bool KeyringAvailable() {
  // Without a session bus, GLib would try to launch one (X11 autolaunch): nothing to ask.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return false;
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (!service) {
    Reason(error);
    return false;
  }
  // The bus may be there without a keyring on it: a collection must answer.
  const bool loaded = secret_service_load_collections_sync(service, nullptr, &error);
  if (!loaded) Reason(error);
  g_object_unref(service);
  return loaded;
}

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
  if (!secret_password_clear_sync(&Schema(), nullptr, &failure, "site", name.c_str(), nullptr) && failure) Reason(failure);
}

}  // namespace zorvan

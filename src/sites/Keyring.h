#pragma once
// A site's master code in the desktop's keyring (the Secret Service), only where one runs: on
// a server or in a script there is none, and the code is not kept anywhere. Never in the book
// or a file.
#include <optional>
#include <string>

namespace zorvan {

// A Secret Service answers on the session bus. Without a session bus nothing is started to
// look for one.
bool KeyringAvailable();
// False with the reason (cp1251) when it could not be kept.
bool KeepMasterCode(const std::string& site, const std::string& code, std::string& error);
std::optional<std::string> KeptMasterCode(const std::string& site);
void ForgetMasterCode(const std::string& site);

}  // namespace zorvan

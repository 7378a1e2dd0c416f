#pragma once
// The virtual panel's side of the Touch Memory keys: "+H", "+Ti", "+rt", "+Tk00" ... "+Tk0F"
// and the key on the reader, "+h".
#include <string>

namespace zorvan {
namespace sim {
class TParameterStore;
}

// The key that lies on the virtual panel's reader until a test or the user puts another there.
inline constexpr char kReaderKeyDefault[] = "2C00000A1B2C3D01";

void AddTMKeysCommands(sim::TParameterStore& store);
// Puts a key on the reader; false when the code is not sixteen hexadecimal digits.
bool PutKeyOnReader(sim::TParameterStore& store, const std::string& code);

}  // namespace zorvan

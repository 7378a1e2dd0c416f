#pragma once
// The virtual panel's side of the codes: "+k", "+k0" ... "+k9", "+fmr", "+fmw" and "+Tb".
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddKeysCommands(sim::TParameterStore& store);

}  // namespace zorvan

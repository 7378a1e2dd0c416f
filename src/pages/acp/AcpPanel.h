#pragma once
// The virtual panel's side of the loops: "+t", "+M", "+T", the live values "+c" and "+cl",
// which sets the values the live loops drift around ("+cl=0F3 182 306 14": three device values
// and the drift's amplitude for all three; amplitude 0 keeps them still).
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddAcpCommands(sim::TParameterStore& store);

}  // namespace zorvan

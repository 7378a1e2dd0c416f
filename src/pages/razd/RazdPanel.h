#pragma once
// The virtual panel's side of the partitions: "+p" and "+CA".
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddRazdCommands(sim::TParameterStore& store);

}  // namespace zorvan

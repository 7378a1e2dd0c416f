#pragma once
// The virtual panel's channel commands.
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddWaysCommands(sim::TParameterStore& store);

}  // namespace zorvan

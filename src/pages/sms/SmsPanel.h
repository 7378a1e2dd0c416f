#pragma once
// The virtual panel's SMS texts.
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddSmsCommands(sim::TParameterStore& store);

}  // namespace zorvan

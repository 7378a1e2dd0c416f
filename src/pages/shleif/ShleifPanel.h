#pragma once
// The virtual panel's side of the zones: "+f", "+z", and "+zs", which sets the zones'
// conditions that "+z" reports ("+zs=012000": a digit per zone, 0 open, 1 closed, 2 fault).
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddShleifCommands(sim::TParameterStore& store);

}  // namespace zorvan

#pragma once
// The virtual panel's side of the keyboard: "+C", "+x" and "+b".
namespace zorvan {
namespace sim {
class TParameterStore;
}

void AddKeyboardCommands(sim::TParameterStore& store);

}  // namespace zorvan

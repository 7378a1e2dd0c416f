#pragma once
// The loop type's exchange, which the zone read and write run as well.
namespace zorvan {

class TPageRun;
class TformACP;

void ReadLoopType(TPageRun& run, const TformACP& page);
void WriteLoopType(TPageRun& run, const TformACP& page);

}  // namespace zorvan

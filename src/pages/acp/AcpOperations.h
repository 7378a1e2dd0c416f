#pragma once
// The loop type's exchange, which the zone read and write run as well.
namespace zorvan {

class TPageRun;
class TformACP;
class TPageValues;

void ReadLoopType(TPageRun& run, const TformACP& page);
// values: the loop page's field values (another page's run has only its own).
void WriteLoopType(TPageRun& run, const TformACP& page, const TPageValues& values);

}  // namespace zorvan

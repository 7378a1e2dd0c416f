#pragma once
// The loop type's exchange, which the zone read and write run as well.
namespace zorvan {

class TPageRun;
class TformACP;
class TPageValues;

// showFailure: a failed query colours the loop page's labels (the zone read leaves them as
// they are; its failure is still recorded).
void ReadLoopType(TPageRun& run, const TformACP& page, bool showFailure = true);
// values: the loop page's field values (another page's run has only its own).
void WriteLoopType(TPageRun& run, const TformACP& page, const TPageValues& values);

}  // namespace zorvan

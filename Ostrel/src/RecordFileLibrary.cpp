#include "RecordFileLibrary.h"

#ifdef OSTREL_WITH_DORVALIS
#include "Dorvalis/Dorvalis.h"

void RecordFileLibrary::InitDiskRecordInfo() { DVL_InitDiskRecordInfo(); }
void RecordFileLibrary::UnInitDiskRecordInfo() { DVL_UnInitDiskRecordInfo(); }
#else
// Built without the record-file library: nothing to start.
void RecordFileLibrary::InitDiskRecordInfo() {}
void RecordFileLibrary::UnInitDiskRecordInfo() {}
#endif

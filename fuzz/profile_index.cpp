// profiles/profiles.xml as ProfileIndex reads it: no input crashes, and whatever is read saves
// and reads back to the same bytes.
#include "FuzzSupport.h"
#include "config/ProfileIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keyloom::fuzz::CheckRoundTrip<keyloom::ProfileIndex>(data, size, "profiles.xml");
  return 0;
}

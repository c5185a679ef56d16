// The reply stream as the serial transport hands it to the model.
#include "fuzz/FuzzCheck.h"
#include "fuzz/ReplyStream.h"

TARNEL_FUZZ_TARGET {
  FuzzReplyStream(ReplyTransport::Serial, data, size);
  return 0;
}

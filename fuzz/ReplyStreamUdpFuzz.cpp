// The reply stream as the udp transport hands it to the model.
#include "fuzz/FuzzCheck.h"
#include "fuzz/ReplyStream.h"

TARNEL_FUZZ_TARGET {
  FuzzReplyStream(ReplyTransport::Udp, data, size);
  return 0;
}

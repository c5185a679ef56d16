// The reply stream as the tcp transport hands it to the model.
#include "fuzz/FuzzCheck.h"
#include "fuzz/ReplyStream.h"

TARNEL_FUZZ_TARGET {
  FuzzReplyStream(ReplyTransport::Tcp, data, size);
  return 0;
}

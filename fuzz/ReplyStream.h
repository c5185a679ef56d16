#pragma once

#include <cstddef>
#include <cstdint>

enum class ReplyTransport { Serial, Udp, Tcp };

// Splits the input into chunks (sizes drawn from its first byte), hands them to one model
// the way the transport hands received data to it, and checks the model against a plain
// reading of the same stream: the lines reported, in order, and the registers they set.
void FuzzReplyStream(ReplyTransport transport, const uint8_t* data, size_t size);

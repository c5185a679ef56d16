#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// LZRW1/KH block coding and the compressed block stream, on byte spans (no Qt).

// Source bytes per block; every position and length stays within 16 bits.
inline constexpr size_t kLzrwBlockSize = 32781;
// A block's stored form is one byte longer than its source.
inline constexpr size_t kLzrwMaxBlockLength = kLzrwBlockSize + 1;

// Room LzrwCompress needs for n input bytes: it may write n + 6 before it gives up.
constexpr size_t LzrwCompressBound(size_t n) {
  return n + 6;
}

// Length (at most 18) of the match at input[i] with the earlier position candidate, or 0
// when the candidate is empty or too far back. Positions of 32768 or more read as negative
// and never match.
size_t LzrwFindMatch(std::span<const uint8_t> input, size_t i, uint16_t candidate);

// Compresses at most kLzrwBlockSize bytes into output (LzrwCompressBound(n) bytes of room)
// and returns the block length: a compressed block (0x40 ...) or the stored form
// (0x80 and the input) when compression does not pay.
size_t LzrwCompress(std::span<const uint8_t> input, std::span<uint8_t> output);

// Decodes one block into output and returns the decoded length. Raises EOWDError on a
// block that is damaged or would decode past output's end; nothing is written outside
// output.
size_t LzrwDecompress(std::span<const uint8_t> block, std::span<uint8_t> output);

// Appends the compressed block stream of source to out: u32 total, then per block u32 L
// and L bytes.
void CompressBlockStream(std::span<const uint8_t> source, std::vector<uint8_t>& out);

// Decodes the block stream at the start of stream, appends the bytes to out and returns
// the stream bytes used. Raises EOWDError on a damaged stream and leaves out as it was.
size_t DecompressBlockStream(std::span<const uint8_t> stream, std::vector<uint8_t>& out);

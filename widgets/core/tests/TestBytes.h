/*
 * Builds byte vectors for tests from hex text, a repeated byte, seeded noise, joined parts or a
 * mixture. The random ones draw from a std::mt19937 seeded by the caller, so a test given the same
 * size and seed meets the same bytes on each run.
 */
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Bytes from hex text such as "40 80 00"; spaces are ignored.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Two digits make one byte. The bound i + 1 < size drops an odd last digit, so "40 8" gives just
  // 0x40.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::vector<uint8_t> Repeat(size_t n, uint8_t b) {
  return std::vector<uint8_t>(n, b);
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = uint8_t(rng());
  return out;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Text, a run, a gradient and noise: what stored pictures and lists hold.
inline std::vector<uint8_t> MixedBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> out;
  const std::string text = "The quick brown fox jumps over the lazy dog. ";
  std::mt19937 rng(seed);
  while (out.size() < n) {
    switch (rng() % 4) {
      case 0:
        out.insert(out.end(), text.begin(), text.end());
        break;
      case 1:
        out.insert(out.end(), 20 + rng() % 300, uint8_t(rng()));
        break;
      case 2:
        for (int i = 0; i < 200; ++i) out.push_back(uint8_t(i / 3));
        break;
      default:
        for (int i = 0; i < 50; ++i) out.push_back(uint8_t(rng()));
    }
  }
  // The last piece can overshoot n, so the result is cut to the exact size.
  out.resize(n);
  return out;
}

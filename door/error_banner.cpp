// The large "ERROR!" the door shows the sysop before it gives up: each letter drawn from
// an 8 x 8 bitmap, one "#" for every set dot, bright white on red, blinking.
#include <array>
#include <cstdint>

#include "door/door_shutdown.h"

namespace trivarch {

namespace {

using Glyph = std::array<std::uint8_t, 8>;

constexpr Glyph kE = {0xFE, 0x62, 0x68, 0x78, 0x68, 0x62, 0xFE, 0x00};
constexpr Glyph kR = {0xFC, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0xE6, 0x00};
constexpr Glyph kO = {0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x38, 0x00};
constexpr Glyph kBang = {0x30, 0x78, 0x78, 0x30, 0x30, 0x00, 0x30, 0x00};
constexpr std::array<const Glyph*, 6> kWord = {&kE, &kR, &kR, &kO, &kR, &kBang};

}  // namespace

void DoorShutdown::DrawErrorBanner() {
  Console& con = parts_.console;
  const std::uint8_t attr = Attr(15, 4, true);
  for (std::size_t letter = 0; letter < kWord.size(); ++letter) {
    const Glyph& glyph = *kWord[letter];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (glyph[y] & (0x80 >> x)) {
          con.PutCell(8 + y, 20 + static_cast<int>(letter) * 8 + x, {'#', attr});
        }
      }
    }
  }
}

}  // namespace trivarch

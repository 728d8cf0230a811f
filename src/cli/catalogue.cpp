#include "cli/catalogue.hpp"

namespace mcpi {

namespace {

// The first word of every .mo file, as read in the byte order it was written in.
constexpr std::uint32_t mo_magic = 0x950412DEu;
constexpr std::uint32_t mo_magic_swapped = 0xDE120495u;
constexpr std::uint32_t header_size = 28;  // magic, revision, count, two tables, hash table

}  // namespace

/*----------------------------------------------------------------------------------------------
| The header gives the number of strings and the offsets of two tables of (length, offset)
| pairs: the originals, sorted as msgfmt sorts them (bytewise), and their translations in the
| same order. An image whose tables or strings lie outside it is taken as no catalogue; each
| string is checked again when it is read, so a damaged one is never read past its end.
*----------------------------------------------------------------------------------------------*/
Catalogue::Catalogue(std::span<const std::uint8_t> image) noexcept : image_(image) {
  if (image.size() < header_size) return;
  const std::uint32_t magic = std::uint32_t{image[0]} | std::uint32_t{image[1]} << 8 |
                              std::uint32_t{image[2]} << 16 | std::uint32_t{image[3]} << 24;
  if (magic != mo_magic && magic != mo_magic_swapped) return;
  big_endian_ = magic == mo_magic_swapped;
  if (word(4) >> 16 != 0) return;  // a major revision this reader does not know
  const std::uint64_t count = word(8);
  const std::uint64_t originals = word(12);
  const std::uint64_t translations = word(16);
  if (originals + count * 8 > image.size() || translations + count * 8 > image.size()) return;
  originals_ = static_cast<std::uint32_t>(originals);
  translations_ = static_cast<std::uint32_t>(translations);
  count_ = static_cast<std::uint32_t>(count);
}

std::uint32_t Catalogue::word(std::uint32_t offset) const noexcept {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint32_t byte = image_[offset + (big_endian_ ? i : 3 - i)];
    value = value << 8 | byte;
  }
  return value;
}

std::string_view Catalogue::string_at(std::uint32_t entry) const noexcept {
  const std::uint64_t length = word(entry);
  const std::uint64_t offset = word(entry + 4);
  if (offset + length > image_.size()) return {};
  return {reinterpret_cast<const char*>(image_.data() + offset), static_cast<std::size_t>(length)};
}

std::string_view Catalogue::find(std::string_view english) const noexcept {
  if (english.empty()) return {};
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::string_view original = string_at(originals_ + middle * 8);
    if (original == english) return string_at(translations_ + middle * 8);
    if (original < english) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return {};
}

}  // namespace mcpi

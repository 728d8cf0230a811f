// A catalogue of translations in GNU gettext's binary form (a .mo file, as msgfmt writes it),
// read where it lies in memory: the form in which the program carries its translations on
// systems whose C library has no gettext.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mcpi {

class Catalogue {
 public:
  // An empty span, or one that is no catalogue, translates nothing.
  explicit Catalogue(std::span<const std::uint8_t> image) noexcept;

  bool valid() const { return count_ > 0; }
  // The translation of `english`; empty when the catalogue has none (msgfmt leaves out what
  // is untranslated or fuzzy). The header, the translation of "", is never given.
  std::string_view find(std::string_view english) const noexcept;

 private:
  std::uint32_t word(std::uint32_t offset) const noexcept;
  // The string that the table entry at `entry` (length, offset) describes.
  std::string_view string_at(std::uint32_t entry) const noexcept;

  std::span<const std::uint8_t> image_;
  bool big_endian_ = false;
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

// A catalogue that the program holds, for one language ("ru").
struct BuiltInCatalogue {
  std::string_view language;
  std::span<const std::uint8_t> image;
};

// Every catalogue built into the program (catalogues.cpp, generated from po/*.po).
std::span<const BuiltInCatalogue> built_in_catalogues();

}  // namespace mcpi

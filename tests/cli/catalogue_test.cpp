// The catalogue reader over msgfmt's own output: po/ru.po compiled in both byte orders gives
// back every translation of the file and nothing else.
#include "cli/catalogue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/po_catalogue.hpp"

namespace mcpi {

// Russian compiled big-endian (catalogue_test_images.cpp, generated).
std::span<const BuiltInCatalogue> big_endian_catalogues();

namespace {

std::span<const std::uint8_t> image_of(std::span<const BuiltInCatalogue> catalogues,
                                       std::string_view language) {
  for (const BuiltInCatalogue& c : catalogues)
    if (c.language == language) return c.image;
  return {};
}

TEST(Catalogue, GivesEveryTranslationOfThePoFileInEitherByteOrder) {
#ifndef MCPI_RUSSIAN_PO
  GTEST_SKIP() << "the test reads po/ru.po beside the sources";
#else
  const std::vector<test::Translation> model = test::read_po(MCPI_RUSSIAN_PO);
  ASSERT_GT(model.size(), 10u);
  for (const auto catalogues : {built_in_catalogues(), big_endian_catalogues()}) {
    const Catalogue catalogue(image_of(catalogues, "ru"));
    ASSERT_TRUE(catalogue.valid());
    for (const test::Translation& m : model)
      EXPECT_EQ(catalogue.find(m.english), m.translated) << m.english;
  }
#endif
}

TEST(Catalogue, HasNothingForAnUnknownMessageTheHeaderOrADamagedImage) {
  const std::span<const std::uint8_t> image = image_of(built_in_catalogues(), "ru");
  const Catalogue catalogue(image);
  ASSERT_TRUE(catalogue.valid());
  EXPECT_EQ(catalogue.find("no such message"), "");
  EXPECT_EQ(catalogue.find(""), "");  // the header
  EXPECT_NE(catalogue.find("write error: %s"), "");
  // Cut short: the tables lie outside what is left, or their strings do.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{27}, std::size_t{64}, image.size() / 2}) {
    const Catalogue cut(image.first(size));
    EXPECT_EQ(cut.find("write error: %s"), "") << size;
  }
  std::vector<std::uint8_t> wrong(image.begin(), image.end());
  wrong[0] ^= 1;
  EXPECT_FALSE(Catalogue(wrong).valid());
}

}  // namespace
}  // namespace mcpi

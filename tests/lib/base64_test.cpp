#include <array>

#include <gtest/gtest.h>

#include "lib/base64.hpp"

TEST(Base64, EncodageStandardAvecRemplissage) {
    struct Cas { std::string_view entree, attendu; };
    const Cas cas[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cas) {
        const auto octets = std::span(reinterpret_cast<const unsigned char*>(c.entree.data()), c.entree.size());
        EXPECT_EQ(encoder_base64(octets), c.attendu) << c.entree;
    }
    const std::array<unsigned char, 32> trente_deux{};
    const auto cle = encoder_base64(trente_deux);
    EXPECT_EQ(cle.size(), 44u);
    EXPECT_EQ(cle.back(), '=');
    EXPECT_NE(cle[42], '=');
}

TEST(Base64, DecodageStrict) {
    struct Cas { std::string_view entree, attendu; };
    const Cas valides[] = {
        {"", ""}, {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYmFy", "foobar"}, {"//79", "\xff\xfe\xfd"},
    };
    for (const auto& c : valides) {
        const auto octets = decoder_base64(c.entree);
        ASSERT_TRUE(octets.has_value()) << c.entree << " : " << octets.error();
        EXPECT_EQ(*octets, c.attendu) << c.entree;
    }
    const Cas fautes[] = {
        {"Zg", "invalid input length"},                    // padding left out
        {"Zm9vYg", "invalid input length"},
        {"Zm9v\nYmFy", "invalid symbol 0x0A at offset 4"},  // a line break, as MIME writers add
        {" Zm9v", "invalid symbol 0x20 at offset 0"},
        {"Zm9-", "invalid symbol '-' at offset 3"},         // the URL-safe alphabet
        {"Zm9_", "invalid symbol '_' at offset 3"},
        {"data:image/jpeg;base64,Zm9v", "invalid symbol ':' at offset 4"},
        {"Zh==", "invalid last symbol 'h' at offset 1"},    // spare bits set
        {"Zm9=", "invalid last symbol '9' at offset 2"},
        {"Z===", "invalid padding"},
        {"Zg=a", "invalid padding"},
        {"Zg==Zg==", "invalid padding"},
        {"====", "invalid padding"},
    };
    for (const auto& c : fautes) {
        const auto octets = decoder_base64(c.entree);
        ASSERT_FALSE(octets.has_value()) << c.entree;
        EXPECT_EQ(octets.error(), c.attendu) << c.entree;
    }
    // Every byte value goes through encoding and back.
    std::array<unsigned char, 256> tous{};
    for (std::size_t i = 0; i < tous.size(); ++i) tous[i] = static_cast<unsigned char>(i);
    for (std::size_t n = 0; n <= 5; ++n) {
        const auto morceau = std::span(tous).subspan(0, 256 - n);
        const auto retour = decoder_base64(encoder_base64(morceau));
        ASSERT_TRUE(retour.has_value());
        EXPECT_EQ(*retour, std::string(reinterpret_cast<const char*>(morceau.data()), morceau.size()));
    }
}

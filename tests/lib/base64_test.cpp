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

// Percent-decoding of escaped paths and URL parts: the lenient reading keeps a broken escape as written,
// the strict one refuses the whole text.
#include <gtest/gtest.h>

#include <optional>

#include "lib/pourcent.hpp"

TEST(Pourcent, DecodageSoupleEtStrict) {
    struct Cas { std::string_view texte; std::string_view souple; std::optional<std::string_view> strict; };
    const Cas cas[] = {
        {"", "", ""},
        {"sans%20espace", "sans espace", "sans espace"},
        {"%2e%2E", "..", ".."},
        {"%41%62", "Ab", "Ab"},
        {"%c3%a9", "\xC3\xA9", "\xC3\xA9"},       // bytes, whatever they encode
        {"a%00b", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        {"%2", "%2", std::nullopt},               // cut short
        {"%", "%", std::nullopt},
        {"50%", "50%", std::nullopt},
        {"%zz", "%zz", std::nullopt},             // not hexadecimal
        {"%g1%41", "%g1A", std::nullopt},
        {"%%41", "%A", std::nullopt},
        {"%252e", "%2e", "%2e"},                  // decoded once only
        {"+", "+", "+"},                          // a plus stays a plus
    };
    for (const auto& c : cas) {
        EXPECT_EQ(pourcent::decoder(c.texte), c.souple) << c.texte;
        const auto strict = pourcent::decoder_strict(c.texte);
        EXPECT_EQ(strict.has_value(), c.strict.has_value()) << c.texte;
        if (strict && c.strict) {
            EXPECT_EQ(*strict, *c.strict) << c.texte;
        }
    }
}

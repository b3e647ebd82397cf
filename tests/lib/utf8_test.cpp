// UTF-8 as the logger, the environment readers and the HTTP text decoding take it: strict validation,
// repair with one U+FFFD per maximal invalid subpart, and encoding of code points.
#include <gtest/gtest.h>

#include "lib/utf8.hpp"

TEST(Utf8, ValidationStricte) {
    struct Cas { std::string_view octets; bool valide; };
    const Cas cas[] = {
        {"", true},
        {"ascii \t\n", true},
        {"\xC3\xA9", true},                  // é
        {"\xE2\x82\xAC", true},              // €
        {"\xF0\x9F\x98\x80", true},          // 😀
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF, the last code point
        {"\xC0\x80", false},                 // overlong NUL
        {"\xC1\xBF", false},                 // overlong
        {"\xE0\x9F\xBF", false},             // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", false},         // overlong four-byte form
        {"\xED\xA0\x80", false},             // a surrogate
        {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},                     // a continuation byte alone
        {"\xC3", false},                     // cut short at the end
        {"\xE2\x82", false},
        {"a\xC3(", false},                   // cut short before another character
        {"\xFF", false},
        {std::string_view("a\0b", 3), true},  // NUL is a character
    };
    for (const auto& c : cas) EXPECT_EQ(utf8_valide(c.octets), c.valide) << testing::PrintToString(c.octets);
}

TEST(Utf8, RemplacementParSousPartieMaximale) {
    struct Cas { std::string_view octets, repare; };
    const Cas cas[] = {
        {"déjà", "déjà"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},                          // one cut sequence: one replacement
        {"\xF0\x9F\x98" "a", "\xEF\xBF\xBD" "a"},
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // E0 never starts 80: three subparts
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate: likewise
        {"\xC3\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},
        {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(utf8_avec_remplacement(c.octets), c.repare) << testing::PrintToString(c.octets);
        EXPECT_TRUE(utf8_valide(utf8_avec_remplacement(c.octets)));
    }
}

TEST(Utf8, EncodageDesPointsDeCode) {
    struct Cas { char32_t point; std::string_view octets; };
    const Cas cas[] = {
        {U'\0', std::string_view("\0", 1)}, {0x7F, "\x7F"},           {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},                {0x800, "\xE0\xA0\x80"},  {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cas) {
        std::string sortie = "x";
        ajouter_utf8(sortie, c.point);
        EXPECT_EQ(sortie, "x" + std::string(c.octets)) << static_cast<std::uint32_t>(c.point);
    }
}

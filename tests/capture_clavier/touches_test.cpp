// Key names: the physical key positions the X server names, the names the input viewer sends, and the
// names a shortcut may use. One key has one name everywhere.
#include <gtest/gtest.h>

#include "features/input_viewer/subscriber_input_viewer.hpp"
#include "features/raccourcis_clavier/raccourcis.hpp"
#include "plateforme/clavier_x11.hpp"

using input_viewer::nom_touche;
using raccourcis_clavier::code_vers_usage;

TEST(Touches, PositionsXkbVersUsages) {
    const std::pair<std::string_view, std::optional<std::uint8_t>> cas[] = {
        {"AC01", 0x04},  // the QWERTY "A" position: "Q" on a French keyboard, a browser's "KeyA"
        {"AD01", 0x14},  // the QWERTY "Q" position: "A" on a French keyboard
        {"KPEN", 0x58},  // the keypad's Enter is not the main Enter
        {"RTRN", 0x28},
        {"LFSH", 0xE1},
        {"RALT", 0xE6},  // AltGr on a French keyboard
        {"COMP", 0x65},
        {"MENU", 0x65},
        {"AB11", 0x87},
        {"FK24", 0x73},
        {"LVL3", std::nullopt},  // a virtual key of the keymap, no physical key
        {"", std::nullopt},
    };
    for (const auto& [nom, usage] : cas) EXPECT_EQ(plateforme::usage_de_nom_xkb(nom), usage) << nom;
}

TEST(Touches, NomsDeLInputViewer) {
    const std::pair<std::uint32_t, std::optional<std::string>> cas[] = {
        {0x04, "KeyA"},        {0x1D, "KeyZ"},         {0x1E, "Digit1"},       {0x27, "Digit0"},
        {0x59, "Numpad1"},     {0x62, "Numpad0"},      {0x58, "NumpadEnter"},  {0x28, "Enter"},
        {0x57, "NumpadAdd"},   {0x3A, "F1"},           {0x45, "F12"},          {0xE1, "ShiftLeft"},
        {0xE6, "AltRight"},    {0xE3, "MetaLeft"},     {0xE7, "MetaRight"},    {0x64, "IntlBackslash"},
        {0x87, "IntlRo"},      {0x33, "Semicolon"},    {0x35, "Backquote"},    {0x65, "ContextMenu"},
        // Keys the viewer does not draw.
        {0x68, std::nullopt},  // F13
        {0x48, std::nullopt},  // Pause
        {0x00, std::nullopt},  {0xFF, std::nullopt},
    };
    for (const auto& [code, nom] : cas) EXPECT_EQ(nom_touche(code), nom) << code;
}

TEST(Touches, NomsDesRaccourcis) {
    const std::pair<std::string_view, std::optional<std::uint32_t>> cas[] = {
        {"KeyS", 0x16},        {"KeyA", 0x04},         {"Digit5", 0x22},       {"Digit+5", 0x22},
        {"Digit0", 0x27},      {"Digit007", 0x24},     {"Numpad0", 0x62},      {"Numpad9", 0x61},
        {"NumpadAdd", 0x57},   {"NumpadEnter", 0x58},  {"Enter", 0x28},        {"F1", 0x3A},
        {"F01", 0x3A},         {"F12", 0x45},          {"F13", 0x68},          {"F24", 0x73},
        {"Pause", 0x48},       {"IntlBackslash", 0x64}, {"Backquote", 0x35},
        // Refused: modifiers, unknown or malformed names, out-of-range numbers.
        {"ShiftLeft", std::nullopt},   {"MetaLeft", std::nullopt},  {"NumpadEqual", std::nullopt},
        {"F25", std::nullopt},         {"F0", std::nullopt},        {"Numpad10", std::nullopt},
        {"Numpad", std::nullopt},      {"Digit", std::nullopt},     {"Key", std::nullopt},
        {"Keya", std::nullopt},        {"KeyAB", std::nullopt},     {"Digit++5", std::nullopt},
        {"Digit-5", std::nullopt},     {"F4294967296", std::nullopt}, {"keys", std::nullopt},
        {"", std::nullopt},            {"enter", std::nullopt},
    };
    for (const auto& [nom, usage] : cas) EXPECT_EQ(code_vers_usage(nom), usage) << nom;
}

TEST(Touches, UnNomParTouche) {
    // Every key the viewer names and a shortcut may use resolves back to the same key.
    for (std::uint32_t code = 0; code < 256; ++code) {
        const auto nom = nom_touche(code);
        if (!nom) continue;
        if (const auto usage = code_vers_usage(*nom)) EXPECT_EQ(*usage, code) << *nom;
    }
}

#include "plateforme/disposition_x11.hpp"

#include <X11/XKBlib.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

#include "plateforme/affichage_x11.hpp"
#include "plateforme/clavier_x11.hpp"

namespace plateforme {

namespace {

// Dead keys type nothing by themselves: their key shows the accent they add.
constexpr std::pair<KeySym, std::string_view> touches_mortes[] = {
    {0xFE50, "`"}, {0xFE51, "´"}, {0xFE52, "^"}, {0xFE53, "~"}, {0xFE54, "¯"}, {0xFE55, "˘"}, {0xFE56, "˙"},
    {0xFE57, "¨"}, {0xFE58, "˚"}, {0xFE59, "˝"}, {0xFE5A, "ˇ"}, {0xFE5B, "¸"}, {0xFE5C, "˛"},
};

std::string texte_de(KeySym symbole) {
    for (const auto& [mort, texte] : touches_mortes) {
        if (mort == symbole) return std::string(texte);
    }
    std::array<char, 16> tampon{};
    const int n = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(symbole), tampon.data(), tampon.size());
    // A control character (Return, Tab…) is no print.
    if (n <= 1 || static_cast<unsigned char>(tampon[0]) < 0x20 || tampon[0] == 0x7F) return {};
    return std::string(tampon.data());
}

std::string_view nom_de(const char (&nom)[XkbKeyNameLength]) {
    return {nom, static_cast<std::size_t>(std::find(nom, nom + XkbKeyNameLength, '\0') - nom)};
}

}  // namespace

Resultat<std::vector<std::pair<std::uint8_t, std::string>>> libelles_disposition(std::span<const std::uint8_t> usages) {
    // A connection of its own, closed at the end: no XInput call is made on it.
    auto affichage = AffichageX11::ouvrir();
    if (!affichage) return echec(std::move(affichage.error()));
    Display* d = (*affichage)->affichage();
    int op = 0, ev = 0, er = 0, majeure = XkbMajorVersion, mineure = XkbMinorVersion;
    if (!XkbQueryExtension(d, &op, &ev, &er, &majeure, &mineure)) return echec("extension XKB absente de l'affichage X11");
    XkbStateRec etat{};
    XkbGetState(d, XkbUseCoreKbd, &etat);
    XkbDescPtr description = XkbGetMap(d, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (description == nullptr) return echec("description du clavier X11 illisible");
    std::vector<std::pair<std::uint8_t, std::string>> libelles;
    if (XkbGetNames(d, XkbKeyNamesMask, description) == Success && description->names && !(*affichage)->perdu()) {
        for (int code = description->min_key_code; code <= description->max_key_code && code < 256; ++code) {
            const auto usage = usage_de_nom_xkb(nom_de(description->names->keys[code].name));
            if (!usage || std::ranges::find(usages, *usage) == usages.end()) continue;
            if (std::ranges::any_of(libelles, [&](const auto& l) { return l.first == *usage; })) continue;
            const auto kc = static_cast<KeyCode>(code);
            const KeySym premier = XkbKeycodeToKeysym(d, kc, etat.group, 0);
            const KeySym second = XkbKeycodeToKeysym(d, kc, etat.group, 1);
            const auto majuscule = xkb_keysym_to_upper(static_cast<xkb_keysym_t>(premier));
            auto texte = texte_de(majuscule != premier && second == majuscule ? second : premier);
            if (!texte.empty()) libelles.emplace_back(*usage, std::move(texte));
        }
    }
    XkbFreeKeyboard(description, 0, True);
    if ((*affichage)->perdu()) return echec("connexion à l'affichage X11 perdue");
    return libelles;
}

}  // namespace plateforme

#include "features/raccourcis_clavier/libelles.hpp"

#include <string>
#include <vector>

#include "capture_clavier/touches.hpp"
#include "lib/runtime.hpp"
#include "plateforme/disposition_x11.hpp"

namespace raccourcis_clavier {

using capture_clavier::touche_nommee;
namespace usage = capture_clavier::usage;

namespace {

// The letter keys and the punctuation keys; digits keep their digit, the other keys their fixed name.
std::vector<std::uint8_t> usages_a_libeller() {
    std::vector<std::uint8_t> usages;
    for (std::uint32_t u = usage::lettre_a; u < usage::lettre_a + 26; ++u) usages.push_back(static_cast<std::uint8_t>(u));
    for (const std::string_view nom : {"Minus", "Equal", "BracketLeft", "BracketRight", "Backslash", "Semicolon", "Quote",
                                       "Backquote", "Comma", "Period", "Slash", "IntlBackslash", "IntlRo"}) {
        usages.push_back(static_cast<std::uint8_t>(touche_nommee(nom)->usage));
    }
    return usages;
}

std::string nom_de(std::uint8_t u) {
    if (u >= usage::lettre_a && u < usage::lettre_a + 26) return "Key" + std::string(1, static_cast<char>('A' + u - usage::lettre_a));
    return std::string(touche_nommee(std::uint32_t{u})->nom);
}

}  // namespace

Resultat<std::map<std::string, std::string>> libelles_touches() {
    static const auto usages = usages_a_libeller();
    auto libelles = plateforme::libelles_disposition(usages);
    if (!libelles) return echec(std::move(libelles.error()));
    std::map<std::string, std::string> resultat;
    for (auto& [u, texte] : *libelles) resultat[nom_de(u)] = std::move(texte);
    return resultat;
}

asio::awaitable<Resultat<std::map<std::string, std::string>>> clavier_libelles_touches() {
    // A few round trips to the X server.
    co_return co_await executer_bloquant(&libelles_touches);
}

}  // namespace raccourcis_clavier

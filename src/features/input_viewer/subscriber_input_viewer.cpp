#include "features/input_viewer/subscriber_input_viewer.hpp"

#include "capture_clavier/touches.hpp"
#include "features/input_viewer/capture.hpp"
#include "lib/journal.hpp"

namespace input_viewer {

namespace {
constexpr std::string_view cible = "qiv_deck_2026_lib::features::input_viewer";
}

std::optional<std::string> nom_touche(std::uint32_t code) {
    namespace u = capture_clavier::usage;
    if (code >= u::lettre_a && code < u::lettre_a + 26) return "Key" + std::string(1, static_cast<char>('A' + code - u::lettre_a));
    if (code >= u::chiffre_1 && code < u::chiffre_0) return "Digit" + std::to_string(code - u::chiffre_1 + 1);
    if (code == u::chiffre_0) return "Digit0";
    if (code >= u::pave_1 && code < u::pave_0) return "Numpad" + std::to_string(code - u::pave_1 + 1);
    if (code == u::pave_0) return "Numpad0";
    if (code >= u::f1 && code < u::f1 + 12) return "F" + std::to_string(code - u::f1 + 1);
    if (const auto* touche = capture_clavier::touche_nommee(code); touche && touche->vue) return std::string(touche->nom);
    return std::nullopt;
}

void SubscriberInputViewer::touche_changee(AppHandle&, std::uint32_t code, bool, bool apres,
                                           const capture_clavier::Modificateurs&) {
    const auto nom = nom_touche(code);
    if (!nom) return;
    const EtatTouche etat = apres ? EtatTouche::down : EtatTouche::up;
    // Keystrokes stay out of the log unless tracing is asked for: it would hold typed passwords.
    journal::trace(cible, "[InputViewer] Clavier usage=0x{:02X} → {} ({})", code, *nom,
                   contrat::texte_enumeration(etat));
    emettre_si_courant(*capture_, evenement_clavier, EvenementTouche{*nom, etat});
}

}  // namespace input_viewer

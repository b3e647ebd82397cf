#include "features/input_viewer/manettes.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "features/input_viewer/capture.hpp"
#include "lib/journal.hpp"

namespace input_viewer {

namespace {

using plateforme::AxeManette;
using plateforme::BoutonManette;

constexpr std::string_view cible = "qiv_deck_2026_lib::features::input_viewer";
constexpr auto periode = std::chrono::milliseconds(16);
// Without any pad, new pads are looked for four times a second: an unused gamepad thread costs little.
constexpr auto periode_sans_manette = std::chrono::milliseconds(250);
constexpr std::uint16_t vendor_8bitdo = 0x2DC8;

constexpr std::string_view noms_axes[plateforme::nombre_axes_manette] = {
    "LeftStickX", "LeftStickY", "RightStickX", "RightStickY", "LeftZ(LT)", "RightZ(RT)", "DPadX", "DPadY"};
constexpr std::string_view noms_boutons[plateforme::nombre_boutons_manette] = {
    "South(A)", "East(B)", "West(X)", "North(Y)", "LB", "RB", "Select", "Start", "L3", "R3",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
// Pads whose left stick is their D-pad, by a piece of their lower-cased name.
constexpr std::string_view noms_manettes_retro[] = {"8bitdo", "m30", "zero 2", "sfc30", "snes30", "fc30",
                                                    "nes30", "gbros", "modkit", "arcade stick", "fight stick"};

// The logical button of each of the first 16 places (the triggers, places 6 and 7, come from axes).
constexpr std::optional<BoutonManette> bouton_de_place[16] = {
    BoutonManette::sud,          BoutonManette::est,         BoutonManette::ouest,      BoutonManette::nord,
    BoutonManette::epaule_gauche, BoutonManette::epaule_droite, std::nullopt,             std::nullopt,
    BoutonManette::select,       BoutonManette::start,       BoutonManette::stick_gauche, BoutonManette::stick_droit,
    BoutonManette::croix_haut,   BoutonManette::croix_bas,   BoutonManette::croix_gauche, BoutonManette::croix_droite};

constexpr std::size_t place_haut = 12, place_bas = 13, place_gauche = 14, place_droite = 15;

bool bouton(const plateforme::LectureManette& l, BoutonManette b) { return l.boutons[static_cast<std::size_t>(b)]; }
bool bouton_mappe(const plateforme::LectureManette& l, BoutonManette b) {
    return l.boutons_mappes[static_cast<std::size_t>(b)];
}
float axe(const plateforme::LectureManette& l, AxeManette a) { return l.axes[static_cast<std::size_t>(a)].value_or(0.0f); }
bool axe_mappe(const plateforme::LectureManette& l, AxeManette a) { return l.axes_mappes[static_cast<std::size_t>(a)]; }

std::string minuscules(std::string texte) {
    std::ranges::transform(texte, texte.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texte;
}

bool dpad_par_stick(const plateforme::LectureManette& lecture) {
    if (lecture.vendor_id == vendor_8bitdo) return true;
    const auto nom = minuscules(lecture.nom);
    return std::ranges::any_of(noms_manettes_retro, [&](std::string_view fragment) { return nom.contains(fragment); });
}

std::string uuid_texte(const std::array<std::uint8_t, 16>& o) {
    return fmt::format("{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}",
                       o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], o[14], o[15]);
}

std::string option_texte(std::optional<std::uint16_t> valeur) {
    return valeur ? fmt::format("Some({})", *valeur) : std::string("None");
}

std::vector<std::string> decrire_manettes(const plateforme::ManettesSdl& manettes) {
    std::vector<std::string> libelles;
    for (const auto id : manettes.connectees()) {
        libelles.push_back(fmt::format("{}={}({})", id, manettes.nom(id).value_or(""), "connectée"));
    }
    return libelles;
}

void journaliser_connexion(const plateforme::LectureManette& l) {
    journal::info(cible, "[InputViewer] Manette connectée : {} (UUID: {}, VID: {}, PID: {})", l.nom, uuid_texte(l.uuid),
                  option_texte(l.vendor_id), option_texte(l.product_id));
    std::vector<std::string_view> axes, boutons;
    for (std::size_t i = 0; i < plateforme::nombre_axes_manette; ++i) if (l.axes_mappes[i]) axes.push_back(noms_axes[i]);
    for (std::size_t i = 0; i < plateforme::nombre_boutons_manette; ++i) if (l.boutons_mappes[i]) boutons.push_back(noms_boutons[i]);
    journal::info(cible, "[InputViewer]   Axes mappés: {} | Boutons mappés: {}", axes, boutons);
    const bool boutons_croix = bouton_mappe(l, BoutonManette::croix_haut) || bouton_mappe(l, BoutonManette::croix_bas) ||
                               bouton_mappe(l, BoutonManette::croix_gauche) || bouton_mappe(l, BoutonManette::croix_droite);
    const bool axes_croix = axe_mappe(l, AxeManette::croix_x) || axe_mappe(l, AxeManette::croix_y);
    journal::info(cible, "[InputViewer]   D-pad: {} | {} | mapping_source: {}", boutons_croix ? "boutons" : "pas boutons",
                  axes_croix ? "axes" : "pas axes", l.source_mapping);
}

}  // namespace

EtatManette etat_manette_deconnectee() { return {}; }

bool meme_etat(const EtatManette& a, const EtatManette& b) {
    // Exact float comparison on purpose: any change of an axis, however small, is news to the page.
    return a.boutons == b.boutons && std::ranges::equal(a.axes, b.axes) && a.id == b.id;
}

EtatManette construire_etat(const plateforme::LectureManette& l) {
    EtatManette etat_manette;
    for (std::size_t place = 0; place < 16; ++place) {
        if (bouton_de_place[place]) etat_manette.boutons[place] = bouton(l, *bouton_de_place[place]);
    }
    etat_manette.boutons[6] = axe(l, AxeManette::gachette_gauche) > 0.1f;
    etat_manette.boutons[7] = axe(l, AxeManette::gachette_droite) > 0.1f;

    const bool boutons_croix = bouton_mappe(l, BoutonManette::croix_haut) || bouton_mappe(l, BoutonManette::croix_bas) ||
                               bouton_mappe(l, BoutonManette::croix_gauche) || bouton_mappe(l, BoutonManette::croix_droite);
    const bool axes_croix = axe_mappe(l, AxeManette::croix_x) || axe_mappe(l, AxeManette::croix_y);
    float lx = axe(l, AxeManette::stick_gauche_x), ly = axe(l, AxeManette::stick_gauche_y);
    const auto croix_depuis = [&](float x, float y) {
        // Down is positive: a negative y is up.
        etat_manette.boutons[place_gauche] = x < -0.5f;
        etat_manette.boutons[place_droite] = x > 0.5f;
        etat_manette.boutons[place_haut] = y < -0.5f;
        etat_manette.boutons[place_bas] = y > 0.5f;
    };
    if (!boutons_croix && axes_croix) {
        croix_depuis(axe(l, AxeManette::croix_x), axe(l, AxeManette::croix_y));
    } else if (!boutons_croix && dpad_par_stick(l)) {
        croix_depuis(lx, ly);
        if (etat_manette.boutons[place_haut] || etat_manette.boutons[place_bas] || etat_manette.boutons[place_gauche] ||
            etat_manette.boutons[place_droite]) {
            lx = ly = 0.0f;
        }
    }
    etat_manette.axes = {lx, ly, axe(l, AxeManette::stick_droit_x), axe(l, AxeManette::stick_droit_y),
                         axe(l, AxeManette::gachette_gauche), axe(l, AxeManette::gachette_droite)};
    etat_manette.id = l.nom;
    etat_manette.vendor_id = l.vendor_id;
    etat_manette.connectee = true;
    return etat_manette;
}

void thread_manettes(const std::shared_ptr<Capture>& capture) {
    auto manettes = plateforme::ManettesSdl::ouvrir();
    if (!manettes) {
        journal::erreur(cible, "[InputViewer] Impossible d'initialiser la bibliothèque de manettes : {}", manettes.error());
        return;
    }
    std::set<std::int32_t> manettes_vues;
    std::map<std::int32_t, EtatManette> derniers_etats;
    std::uint64_t compteur_cycles = 0;
    const auto emettre = [&](const EtatManette& e) { emettre_si_courant(*capture, evenement_manette, e); };

    bool manette_presente = false;
    auto& attente = capture->manettes;
    for (; !attente.arrete(); attente.attendre_pendant(manette_presente ? periode : periode_sans_manette)) {
        while (auto evenement = manettes->prochain_evenement()) {
            using Genre = plateforme::EvenementManette::Genre;
            switch (evenement->genre) {
                case Genre::bouton_enfonce:
                case Genre::bouton_relache:
                case Genre::axe_change:
                    if (manettes_vues.insert(evenement->id).second) {
                        if (const auto nom = manettes->nom(evenement->id)) {
                            journal::info(cible, "[InputViewer] Premier event reçu de [{}] : {}", *nom, evenement->detail);
                        }
                    }
                    break;
                case Genre::connectee:
                    if (const auto lecture = manettes->lire(evenement->id)) journaliser_connexion(*lecture);
                    break;
                case Genre::deconnectee:
                    journal::info(cible, "[InputViewer] Manette déconnectée : {}", evenement->id);
                    manettes_vues.erase(evenement->id);
                    emettre(etat_manette_deconnectee());
                    derniers_etats.erase(evenement->id);
                    break;
                case Genre::autre: break;
            }
        }

        const auto ids = manettes->connectees();
        manette_presente = !ids.empty();
        if (journal::actif(journal::Niveau::debug, cible)) {
            journal::debug(cible, "[InputViewer] Manettes connues: {}", decrire_manettes(*manettes));
        }
        const auto lecture = ids.empty() ? std::nullopt : manettes->lire(ids.front());
        if (!lecture) {
            if (!derniers_etats.empty()) {
                emettre(etat_manette_deconnectee());
                derniers_etats.clear();
            }
            continue;
        }
        if (++compteur_cycles % 240 == 0) {
            journal::info(cible, "[InputViewer] État brut [{}] : South={} East={} DPadUp={} DPadDown={} LeftX={:.3}",
                          lecture->nom, bouton(*lecture, BoutonManette::sud), bouton(*lecture, BoutonManette::est),
                          bouton(*lecture, BoutonManette::croix_haut), bouton(*lecture, BoutonManette::croix_bas),
                          lecture->axes[0].value_or(999.0f));
        }
        const auto etat_manette = construire_etat(*lecture);
        const auto precedent = derniers_etats.find(ids.front());
        if (precedent != derniers_etats.end() && meme_etat(precedent->second, etat_manette)) continue;
        if (journal::actif(journal::Niveau::debug, cible) &&
            (precedent == derniers_etats.end() ||
             !std::equal(etat_manette.boutons.begin() + 12, etat_manette.boutons.begin() + 16,
                         precedent->second.boutons.begin() + 12))) {
            journal::debug(cible, "[InputViewer] D-pad [{}] U={} D={} L={} R={}", etat_manette.id, etat_manette.boutons[12],
                           etat_manette.boutons[13], etat_manette.boutons[14], etat_manette.boutons[15]);
        }
        emettre(etat_manette);
        derniers_etats[ids.front()] = etat_manette;
    }
}

}  // namespace input_viewer

#include "e2e/gestes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/rangee_filmee.hpp"
#include "hote/plugins/coffre.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

std::string lire_environ(pid_t pid, std::string_view nom) {
    std::string environnement;
    try {
        environnement = aides::lire_fichier("/proc/" + std::to_string(pid) + "/environ");
    } catch (...) {
        return {};
    }
    const std::string cle = std::string(nom) + "=";
    for (std::size_t debut = 0; debut < environnement.size();) {
        const auto fin = environnement.find('\0', debut);
        const auto entree = environnement.substr(debut, fin - debut);
        if (entree.starts_with(cle)) return entree.substr(cle.size());
        if (fin == std::string::npos) break;
        debut = fin + 1;
    }
    return {};
}

void xdotool(const Session& session, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    aides::Processus processus(std::move(arguments), affichage_programme(session));
    processus.attendre(10s);
}

}  // namespace

Json pointeur(Json etapes) {
    return Json::array(
        {Json{{"type", "pointer"}, {"id", "souris"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", std::move(etapes)}}});
}

bool attendre_script(Session& session, const std::string& script, std::chrono::seconds delai) {
    return aides::attendre_que([&] { return session.executer(script) == true; }, delai);
}

void cliquer(Session& session, std::string_view selecteur) {
    const Json r = session.executer(
        "const e = document.querySelector(arguments[0]); if (!e) return false; e.click(); return true;",
        Json::array({selecteur}));
    ASSERT_EQ(r, true) << selecteur;
}

Boite boite(Session& session, std::string_view selecteur) {
    const Json r = session.executer(
        "const e = document.querySelector(arguments[0]); if (!e) return null;"
        "const b = e.getBoundingClientRect(); return [b.left, b.top, b.width, b.height];",
        Json::array({selecteur}));
    if (!r.is_array()) return {-1, -1, -1, -1};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

void glisser(Session& session, int x, int y, int dx, int dy, int pas, int duree_ms) {
    Json etapes = Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}, {"duration", 0}},
                               Json{{"type", "pointerDown"}, {"button", 0}}});
    for (int i = 1; i <= pas; ++i) {
        etapes.push_back({{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x + dx * i / pas}, {"y", y + dy * i / pas},
                          {"duration", duree_ms}});
    }
    etapes.push_back({{"type", "pointerUp"}, {"button", 0}});
    session.actions(pointeur(std::move(etapes)));
}

void cliquer_pointeur(Session& session, std::string_view selecteur) {
    // Aimed at the element itself, so the driver takes its place when it clicks: a page that moves
    // between a measure and the click (a message appearing above a form) cannot make it miss.
    const Json cible = session.element(selecteur);
    ASSERT_FALSE(cible.is_null()) << selecteur;
    session.executer("document.querySelector(arguments[0])?.scrollIntoView({block: 'nearest'})", Json::array({selecteur}));
    session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", cible}, {"x", 0}, {"y", 0}, {"duration", 0}},
                                          Json{{"type", "pointerDown"}, {"button", 0}},
                                          Json{{"type", "pointerUp"}, {"button", 0}}})));
}

void saisir(Session& session, std::string_view selecteur, std::string_view texte) {
    cliquer_pointeur(session, selecteur);
    // Ctrl+A then Backspace: what was in the field goes, as a user would clear it.
    const std::string ctrl = "\uE009", effacer = "\uE003";
    Json touches = Json::array({Json{{"type", "keyDown"}, {"value", ctrl}}, Json{{"type", "keyDown"}, {"value", "a"}},
                                Json{{"type", "keyUp"}, {"value", "a"}}, Json{{"type", "keyUp"}, {"value", ctrl}},
                                Json{{"type", "keyDown"}, {"value", effacer}}, Json{{"type", "keyUp"}, {"value", effacer}}});
    for (const char c : texte) {
        const std::string touche(1, c);
        touches.push_back({{"type", "keyDown"}, {"value", touche}});
        touches.push_back({{"type", "keyUp"}, {"value", touche}});
    }
    session.actions(Json::array({Json{{"type", "key"}, {"id", "clavier"}, {"actions", std::move(touches)}}}));
}

std::vector<std::string> affichage_programme(const Session& session) {
    for (const pid_t pid : session.processus_programme()) {
        std::error_code ec;
        const auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
        if (exe.starts_with("qiv-deck-2026")) {
            return {"DISPLAY=" + lire_environ(pid, "DISPLAY"), "XAUTHORITY=" + lire_environ(pid, "XAUTHORITY")};
        }
    }
    return {};
}

bool outil_affichage(const Session& session, std::vector<std::string> arguments) {
    arguments.front() = "/usr/bin/" + arguments.front();
    aides::Processus processus(std::move(arguments), affichage_programme(session));
    return processus.attendre(10s) == 0;
}

std::string fenetres_titrees(const Session& session, std::string_view titre) {
    aides::Processus xdotool({"/usr/bin/xdotool", "search", "--name", "^" + std::string(titre) + "$"}, affichage_programme(session));
    return xdotool.attendre(10s) ? xdotool.sortie() : std::string();
}

void capturer_ecran_entier(const Session& session, std::string_view nom) {
    const fs::path dossier = dossier_artefacts();
    fs::create_directories(dossier);
    aides::Processus import({"/usr/bin/import", "-window", "root", (dossier / (std::string(nom) + ".png")).string()},
                            affichage_programme(session));
    import.attendre(20s);
}

fs::path capturer_fenetre(const Session& session, const std::string& fenetre, std::string_view nom) {
    const auto chemin = dossier_artefacts() / (std::string(nom) + ".png");
    fs::create_directories(chemin.parent_path());
    aides::Processus import({"/usr/bin/import", "-window", fenetre, chemin.string()}, affichage_programme(session));
    import.attendre(20s);
    return chemin;
}

std::vector<int> couleur_pixel(const fs::path& png, int x, int y) {
    aides::Processus convert({"/usr/bin/convert", png.string(), "-format",
                              "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.r)],"
                              "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.g)],"
                              "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.b)]",
                              "info:"});
    if (convert.attendre(20s) != 0) return {};
    std::vector<int> rgb;
    std::stringstream flux(convert.sortie());
    for (std::string partie; std::getline(flux, partie, ',');) {
        try {
            rgb.push_back(std::stoi(partie));
        } catch (...) {
            return {};
        }
    }
    return rgb.size() == 3 ? rgb : std::vector<int>{};
}

std::string attendre_fenetre(const Session& session, std::string_view titre, std::chrono::seconds delai) {
    std::string fenetre;
    aides::attendre_que(
        [&] {
            fenetre = fenetres_titrees(session, titre);
            return !fenetre.empty();
        },
        delai);
    return fenetre.substr(0, fenetre.find('\n'));
}

std::vector<std::string> fenetres_visibles(const Session& session) {
    aides::Processus recherche({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", ""}, affichage_programme(session));
    std::vector<std::string> ids;
    if (!recherche.attendre(10s)) return ids;
    const std::string sortie = recherche.sortie();
    for (std::size_t debut = 0; debut < sortie.size();) {
        const auto fin = std::min(sortie.find('\n', debut), sortie.size());
        if (fin > debut) ids.push_back(sortie.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return ids;
}

std::string attendre_nouvelle_fenetre(const Session& session, const std::vector<std::string>& avant, std::chrono::seconds delai) {
    std::string nouvelle;
    aides::attendre_que(
        [&] {
            for (const auto& id : fenetres_visibles(session)) {
                if (std::find(avant.begin(), avant.end(), id) == avant.end()) {
                    nouvelle = id;
                    return true;
                }
            }
            return false;
        },
        delai);
    return nouvelle;
}

namespace {

// Repeats `geste` on the dialog that opened after `avant` (at most `essais` times) while it stays open:
// the dialog may take the first keys before its location entry exists.
void repondre_dialogue(const Session& session, const std::vector<std::string>& avant,
                       const std::function<void(const std::string&)>& geste, const std::string& attendu, int essais = 3) {
    const auto dialogue = attendre_nouvelle_fenetre(session, avant);
    ASSERT_FALSE(dialogue.empty());
    const auto ouvert = [&] {
        const auto visibles = fenetres_visibles(session);
        return std::find(visibles.begin(), visibles.end(), dialogue) != visibles.end();
    };
    for (int essai = 0; essai < essais && ouvert(); ++essai) {
        geste(dialogue);
        aides::attendre_que([&] { return !ouvert(); }, 5s);
    }
    ASSERT_FALSE(ouvert()) << "le dialogue n'a pas pris " << attendu;
}

// What the file list of the program's open file dialog shows, read through the accessibility bus.
struct ListeDialogue {
    std::vector<std::string> noms;
    std::size_t choisis = 0;
};

std::optional<ListeDialogue> liste_dialogue(const Session& session) {
    const pid_t pid = pid_programme(session);
    if (pid < 0) return std::nullopt;
    auto environnement = affichage_programme(session);
    environnement.push_back("DBUS_SESSION_BUS_ADDRESS=" + lire_environ(pid, "DBUS_SESSION_BUS_ADDRESS"));
    aides::Processus lecture({QIV_TABLE_DIALOGUE, std::to_string(pid)}, environnement);
    if (lecture.attendre(30s) != 0) return std::nullopt;
    std::istringstream sortie(lecture.sortie());
    std::size_t lignes = 0;
    ListeDialogue liste;
    if (!(sortie >> lignes >> liste.choisis)) return std::nullopt;
    sortie.ignore(1);
    for (std::string nom; liste.noms.size() < lignes && std::getline(sortie, nom);) liste.noms.push_back(nom);
    return liste;
}

}  // namespace

void choisir_tous_fichiers(const Session& session, const std::vector<std::string>& avant, const fs::path& dossier) {
    // The dialog lists a folder some time after it is opened, and a loaded machine makes that long: each
    // key waits for what the dialog shows (its file list, read as a screen reader reads it), not for a time.
    const auto dialogue = attendre_nouvelle_fenetre(session, avant);
    ASSERT_FALSE(dialogue.empty());
    const auto montre_le_dossier = [&](const ListeDialogue& liste) {
        return !liste.noms.empty() && std::ranges::all_of(liste.noms, [&](const std::string& nom) { return fs::is_regular_file(dossier / nom); });
    };
    std::optional<ListeDialogue> liste;
    // The location bar's completion list may take the Return that opens the folder: typed again then.
    for (int essai = 0; essai < 3 && !(liste && montre_le_dossier(*liste)); ++essai) {
        touche_fenetre(session, dialogue, "ctrl+l");
        touche_fenetre(session, dialogue, "ctrl+a");
        taper_fenetre(session, dialogue, (dossier / "").string());
        touche_fenetre(session, dialogue, "Tab");
        touche_fenetre(session, dialogue, "Return");
        aides::attendre_que([&] { return (liste = liste_dialogue(session)) && montre_le_dossier(*liste); }, 30s);
    }
    ASSERT_TRUE(liste && montre_le_dossier(*liste)) << "le dialogue n'a pas ouvert " << dossier.string() << " : "
                                                   << (liste ? ::testing::PrintToString(liste->noms) : "pas de liste");
    // Opening a folder puts the focus on its list, its first file selected.
    touche_fenetre(session, dialogue, "ctrl+a");
    ASSERT_TRUE(aides::attendre_que([&] { return (liste = liste_dialogue(session)) && liste->choisis == liste->noms.size(); }, 30s))
        << "le dialogue n'a pas choisi tous les fichiers de " << dossier.string();
    touche_fenetre(session, dialogue, "Return");
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const auto visibles = fenetres_visibles(session);
            return std::find(visibles.begin(), visibles.end(), dialogue) == visibles.end();
        },
        30s))
        << "le dialogue n'a pas pris les fichiers de " << dossier.string();
}

void touche_fenetre(const Session& session, const std::string& fenetre, std::string_view touche) {
    xdotool(session, {"windowfocus", fenetre, "key", std::string(touche)});
}

void taper_fenetre(const Session& session, const std::string& fenetre, std::string_view texte) {
    xdotool(session, {"windowfocus", "--sync", fenetre, "type", "--delay", "5", std::string(texte)});
}

std::optional<Boite> geometrie_fenetre(const Session& session, const std::string& fenetre) {
    aides::Processus geometrie({"/usr/bin/xdotool", "getwindowgeometry", "--shell", fenetre}, affichage_programme(session));
    if (geometrie.attendre(10s) != 0) return std::nullopt;
    const std::string sortie = geometrie.sortie();
    const auto valeur = [&](std::string_view cle) {
        const auto p = sortie.find("\n" + std::string(cle) + "=");
        return p == std::string::npos ? 0 : std::atoi(sortie.c_str() + p + cle.size() + 2);
    };
    return Boite{static_cast<double>(valeur("X")), static_cast<double>(valeur("Y")), static_cast<double>(valeur("WIDTH")),
                 static_cast<double>(valeur("HEIGHT"))};
}

void cliquer_fenetre(const Session& session, const std::string& fenetre, double fx, double fy) {
    const auto [largeur, hauteur] = taille_fenetre(session, fenetre);
    if (largeur == 0) return;
    const int x = static_cast<int>(largeur * fx);
    const int y = static_cast<int>(hauteur * fy);
    xdotool(session, {"mousemove", "--window", fenetre, std::to_string(x), std::to_string(y), "click", "1"});
}

void bienvenue_deja_vue(const fs::path& home, const Json& autres) {
    const auto dossier = home / "data" / "com.kestrune.qiv.dashboard";
    fs::create_directories(dossier);
    Json parametres = {{"bienvenue-version", 2}, {"onboarding-vu", true}};
    parametres.update(autres);
    aides::ecrire_fichier(dossier / "qiv-config.dat", parametres.dump());
}

Json scenes_widget_chat() {
    const Json widget = {{"id", "w_chat"}, {"type", "chat"}, {"titre", "Chat"}, {"x", 20}, {"y", 40}, {"largeur", 480},
                         {"hauteur", 1000}, {"zIndex", 1}, {"visible", true}, {"reduit", false}, {"verrouille", false},
                         {"trouObs", false}, {"modeFlottant", false}, {"contenu", nullptr}};
    const Json scene = {{"id", "s_chat"}, {"nom", "Chat"}, {"privee", false}, {"miseEnAvant", false}, {"fond", nullptr},
                        {"widgets", Json::array({widget})}};
    return {{"schemaVersion", 9}, {"sceneActiveId", "s_chat"}, {"version", 1}, {"scenes", Json::array({scene})}};
}

void media_couleur_unie(const fs::path& home, std::string_view nom, std::string_view couleur) {
    const auto medias = home / "data" / "com.kestrune.qiv.dashboard" / "medias";
    fs::create_directories(medias);
    aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "color=c=" + std::string(couleur) + ":s=64x36", "-frames:v", "1", (medias / nom).string()});
    ASSERT_EQ(ffmpeg.attendre(60s), 0) << ffmpeg.erreurs();
}

pid_t pid_programme(const Session& session) {
    for (const pid_t pid : session.processus_programme()) {
        std::error_code ec;
        if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string().starts_with("qiv-deck-2026")) {
            return pid;
        }
    }
    return -1;
}

void media_sinus(const fs::path& home, std::string_view nom, int frequence, double secondes) {
    const auto medias = home / "data" / "com.kestrune.qiv.dashboard" / "medias";
    fs::create_directories(medias);
    aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             fmt::format("sine=frequency={}:duration={}", frequence, secondes), "-ac", "2", "-c:a", "libmp3lame",
                             "-b:a", "96k", (medias / nom).string()});
    ASSERT_EQ(ffmpeg.attendre(60s), 0) << ffmpeg.erreurs();
}

void ecrire_tokens_twitch(Session& session, std::string_view token) {
    const auto cle = session.invoquer("twitch_obtenir_cle_coffre");
    ASSERT_TRUE(cle && cle->is_string());
    const auto sel = coffre::sel_du_coffre(session.dossier_donnees() / "twitch.hold",
                                           session.home() / "state" / "com.kestrune.qiv.dashboard" / "salt.txt");
    ASSERT_TRUE(sel) << sel.error();
    auto vault = coffre::Coffre::ouvrir(session.dossier_donnees() / "twitch.hold", cle->get<std::string>(), *sel,
                                        coffre::ParametresDerivation::minimaux());
    ASSERT_TRUE(vault) << vault.error();
    const std::string tokens = R"({"access_token":")" + std::string(token) +
                               R"(","refresh_token":"r","broadcaster_id":"424242","login":"streameuse","expires_in":14400})";
    vault->client("twitch_client")["tokens"] = {tokens.begin(), tokens.end()};
    ASSERT_TRUE(vault->enregistrer(session.dossier_donnees() / "twitch.hold"));
}

std::string ouvrir_fenetre_diffusion(Session& session, std::chrono::seconds delai) {
    const std::string tableau = session.fenetre_courante();
    const auto ouverte = session.invoquer("ouvrir_fenetre_diffusion");
    EXPECT_TRUE(ouverte.has_value()) << ouverte.error();
    std::string diffusion;
    aides::attendre_que(
        [&] {
            for (const auto& poignee : session.fenetres()) {
                if (poignee != tableau) diffusion = poignee;
            }
            return !diffusion.empty();
        },
        delai);
    return diffusion;
}

void fermer_fenetre_principale(Session& session) {
    const auto fin_journal = session.journal().size();
    const auto fenetre = attendre_fenetre(session, "QIV Dashboard");
    ASSERT_FALSE(fenetre.empty()) << session.journal();
    aides::Processus fermeture({QIV_FERMER_FENETRE, fenetre}, affichage_programme(session));
    ASSERT_EQ(fermeture.attendre(10s), 0) << fermeture.erreurs();
    EXPECT_TRUE(session.attendre_fin_programme()) << session.journal().substr(fin_journal);
    EXPECT_NE(session.journal().find("[App] ExitRequested", fin_journal), std::string::npos) << session.journal().substr(fin_journal);
}

std::size_t redemarrer_meme_home(Session& session, const std::function<void()>& arrete) {
    const auto debut_erreurs = session.erreurs().size();
    // Closed as its user closes it: ending the driver's session would end the program without its close.
    fermer_fenetre_principale(session);
    if (!session.processus_programme().empty()) {
        session.fermer_session();
        EXPECT_TRUE(session.attendre_fin_programme()) << session.journal();
    }
    const auto erreurs = session.erreurs().substr(debut_erreurs);
    EXPECT_EQ(erreurs.find("Sanitizer"), std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.find("runtime error"), std::string::npos) << erreurs;
    if (arrete) arrete();
    const auto debut_journal = session.journal().size();
    session.relancer();
    EXPECT_TRUE(attendre_script(session, tableau_pret)) << session.journal().substr(debut_journal);
    return debut_journal;
}

Json fichier_parametres(const Session& session) {
    try {
        return lire_json(aides::lire_fichier(session.dossier_donnees() / "qiv-config.dat"));
    } catch (...) {
        return nullptr;
    }
}

// The dialog may take the first keys before its location entry exists: the path is typed again (at most
// three times) while it stays open.
void choisir_fichier(const Session& session, const std::vector<std::string>& avant, const fs::path& chemin) {
    repondre_dialogue(
        session, avant,
        [&](const std::string& dialogue) {
            touche_fenetre(session, dialogue, "ctrl+l");
            touche_fenetre(session, dialogue, "ctrl+a");
            taper_fenetre(session, dialogue, chemin.string());
            touche_fenetre(session, dialogue, "Return");
        },
        "le chemin " + chemin.string());
}

}  // namespace e2e

#include "e2e/gestes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "aides/aides.hpp"
#include "aides/processus.hpp"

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

Json pointeur(Json etapes) {
    return Json::array(
        {Json{{"type", "pointer"}, {"id", "souris"}, {"parameters", {{"pointerType", "mouse"}}}, {"actions", std::move(etapes)}}});
}

}  // namespace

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

void glisser(Session& session, int x, int y, int dx, int dy) {
    Json etapes = Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x}, {"y", y}, {"duration", 0}},
                               Json{{"type", "pointerDown"}, {"button", 0}}});
    for (int i = 1; i <= 4; ++i) {
        etapes.push_back({{"type", "pointerMove"}, {"origin", "viewport"}, {"x", x + dx * i / 4}, {"y", y + dy * i / 4},
                          {"duration", 30}});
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

std::string fenetres_titrees(const Session& session, std::string_view titre) {
    aides::Processus xdotool({"/usr/bin/xdotool", "search", "--name", "^" + std::string(titre) + "$"}, affichage_programme(session));
    return xdotool.attendre(10s) ? xdotool.sortie() : std::string();
}

void capturer_ecran_entier(const Session& session, std::string_view nom) {
    const char* artefacts = std::getenv("QIV_ARTEFACTS");
    const fs::path dossier = artefacts && *artefacts ? fs::path(artefacts) : fs::path(QIV_DOSSIER_BUILD) / "test-artefacts";
    fs::create_directories(dossier);
    aides::Processus import({"/usr/bin/import", "-window", "root", (dossier / (std::string(nom) + ".png")).string()},
                            affichage_programme(session));
    import.attendre(20s);
}

void touche_fenetre(const Session& session, const std::string& fenetre, std::string_view touche) {
    aides::Processus xdotool({"/usr/bin/xdotool", "windowfocus", fenetre, "key", std::string(touche)}, affichage_programme(session));
    xdotool.attendre(10s);
}

void bienvenue_deja_vue(const fs::path& home) {
    const auto dossier = home / "data" / "com.kestrune.qiv.dashboard";
    fs::create_directories(dossier);
    aides::ecrire_fichier(dossier / "qiv-config.dat", R"({"bienvenue-version":2,"onboarding-vu":true})");
}

Json fichier_parametres(const Session& session) {
    try {
        return lire_json(aides::lire_fichier(session.dossier_donnees() / "qiv-config.dat"));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace e2e

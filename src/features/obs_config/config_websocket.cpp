#include "features/obs_config/config_websocket.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "lib/journal.hpp"
#include "lib/json.hpp"
#include "lib/texte_erreur.hpp"
#include "lib/utf8.hpp"
#include "plateforme/environnement.hpp"

namespace obs_config {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::obs_config";
constexpr std::uint16_t port_defaut = 4455;

bool fichier_regulier(const std::filesystem::path& chemin) {
    std::error_code ec;
    return std::filesystem::is_regular_file(chemin, ec);
}

std::optional<std::string> lire_texte(const std::filesystem::path& chemin, std::string& erreur) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) {
        erreur = texte_errno(errno);
        return std::nullopt;
    }
    std::ostringstream tampon;
    tampon << flux.rdbuf();
    if (flux.bad()) {
        erreur = "erreur de lecture";
        return std::nullopt;
    }
    std::string texte = std::move(tampon).str();
    if (!utf8_valide(texte)) {
        erreur = "le contenu n'est pas de l'UTF-8 valide";
        return std::nullopt;
    }
    return texte;
}

// key=value pairs of one INI section, as OBS writes them (no quoting, one per line).
std::optional<std::vector<std::pair<std::string, std::string>>> section_ini(std::string_view texte,
                                                                            std::string_view nom) {
    if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
    std::optional<std::vector<std::pair<std::string, std::string>>> section;
    bool dedans = false;
    while (!texte.empty()) {
        const auto fin = texte.find('\n');
        std::string_view ligne = texte.substr(0, fin);
        texte = fin == std::string_view::npos ? std::string_view{} : texte.substr(fin + 1);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        if (ligne.starts_with('[') && ligne.ends_with(']')) {
            dedans = ligne.substr(1, ligne.size() - 2) == nom;
            if (dedans && !section) section.emplace();
            continue;
        }
        const auto egal = ligne.find('=');
        if (dedans && egal != std::string_view::npos) {
            section->emplace_back(std::string(ligne.substr(0, egal)), std::string(ligne.substr(egal + 1)));
        }
    }
    return section;
}

struct ValeursLues {
    std::optional<std::uint16_t> port;  // before the 4455 default
    bool auth = false;
    std::optional<std::string> secret;
};

// A non-negative decimal integer, reduced to its low 16 bits.
std::optional<std::uint16_t> port_ini(std::string_view texte) {
    if (texte.empty() || texte.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t valeur = 0;
    for (const char c : texte) {
        if (valeur > (UINT64_MAX - 9) / 10) return std::nullopt;
        valeur = valeur * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return static_cast<std::uint16_t>(valeur & 0xFFFF);
}

// The first of the keys that the object holds.
const Json* cle(const Json& racine, std::string_view principale, std::string_view autre) {
    if (auto it = racine.find(principale); it != racine.end()) return &*it;
    if (auto it = racine.find(autre); it != racine.end()) return &*it;
    return nullptr;
}

ValeursLues valeurs_json(const Json& racine) {
    ValeursLues lues;
    if (!racine.is_object()) return lues;
    if (const Json* port = cle(racine, "Server Port", "server_port"); port && port->is_number_unsigned()) {
        lues.port = static_cast<std::uint16_t>(port->get<std::uint64_t>() & 0xFFFF);
    }
    if (const Json* auth = cle(racine, "Enable Authentication", "auth_required"); auth && auth->is_boolean()) {
        lues.auth = auth->get<bool>();
    }
    if (lues.auth) {
        if (const Json* secret = cle(racine, "Server Secret", "server_password"); secret && secret->is_string()) {
            lues.secret = secret->get<std::string>();
        }
    }
    return lues;
}

ValeursLues valeurs_ini(const std::vector<std::pair<std::string, std::string>>& section) {
    ValeursLues lues;
    std::optional<std::string> secret;
    for (const auto& [cle, valeur] : section) {
        if (cle == "ServerPort") lues.port = port_ini(valeur);
        else if (cle == "AuthRequired") lues.auth = valeur == "true" || (port_ini(valeur) && valeur.find_first_not_of('0') != std::string::npos);
        else if (cle == "ServerPassword") secret = valeur;
    }
    if (lues.auth) lues.secret = std::move(secret);
    return lues;
}

bool dossier_existant(const std::filesystem::path& chemin) {
    std::error_code ec;
    return std::filesystem::is_directory(chemin, ec);
}

// The settings file of one obs-studio folder: its config.json, else a global.ini that holds the
// [OBSWebSocket] section.
std::optional<EmplacementConfig> dans_dossier_obs(const std::filesystem::path& dossier, std::string_view source) {
    const auto json = dossier / "plugin_config" / "obs-websocket" / "config.json";
    if (fichier_regulier(json)) return EmplacementConfig{json, FormatConfig::json, std::string(source)};
    const auto ini = dossier / "global.ini";
    if (!fichier_regulier(ini)) return std::nullopt;
    std::string erreur;
    auto texte = lire_texte(ini, erreur);
    if (!texte || section_ini(*texte, "OBSWebSocket")) return EmplacementConfig{ini, FormatConfig::ini, std::string(source)};
    return std::nullopt;
}

}  // namespace

LieuxObs lieux_obs() {
    namespace fs = std::filesystem;
    LieuxObs lieux;
    const auto home = plateforme::variable_environnement("HOME");
    if (auto xdg = plateforme::variable_environnement("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        lieux.configurations.push_back(fs::path(*xdg) / "obs-studio");
    } else if (home && !home->empty()) {
        lieux.configurations.push_back(fs::path(*home) / ".config" / "obs-studio");
    }
    if (home && !home->empty()) {
        lieux.configurations.push_back(fs::path(*home) / ".var" / "app" / "com.obsproject.Studio" / "config" / "obs-studio");
    }
    if (auto choisie = plateforme::variable_environnement("QIV_OBS_INSTALLATION"); choisie && !choisie->empty()) {
        lieux.installations.emplace_back(*choisie);
    }
    if (auto obs = plateforme::chercher_dans_path("obs", plateforme::variable_environnement("PATH"))) {
        // A link on the PATH (~/bin/obs) stands for the program in its own folder.
        std::error_code ec;
        const auto reel = fs::canonical(*obs, ec);
        lieux.installations.push_back((ec ? *obs : reel).parent_path());
    }
    return lieux;
}

std::optional<EmplacementConfig> localiser_config_websocket(const LieuxObs& lieux) {
    for (const auto& dossier : lieux.configurations) {
        if (auto trouve = dans_dossier_obs(dossier, "standard")) return trouve;
    }
    // Only the first install folder that exists is looked at.
    const auto installation = std::ranges::find_if(lieux.installations, dossier_existant);
    if (installation == lieux.installations.end()) return std::nullopt;
    if (!fichier_regulier(*installation / "portable_mode") && !fichier_regulier(*installation / "portable_mode.txt")) {
        return std::nullopt;
    }
    return dans_dossier_obs(*installation / "obs-portable-data" / "obs-studio", "portable");
}

ConfigWebsocket reponse_introuvable() {
    return ConfigWebsocket{std::nullopt, std::nullopt, false, "introuvable",
                           fmt::format("ws://127.0.0.1:{}", port_defaut)};
}

ConfigWebsocket lire_config_websocket(const std::optional<EmplacementConfig>& emplacement) {
    if (!emplacement) return reponse_introuvable();
    std::string erreur;
    auto texte = lire_texte(emplacement->chemin, erreur);
    if (!texte) {
        journal::attention(cible, "[OBS Config] Lecture {} échouée : {}", emplacement->chemin.string(), erreur);
        return reponse_introuvable();
    }
    ValeursLues lues;
    if (emplacement->format == FormatConfig::json) {
        const auto racine = analyser_json(*texte);
        if (!racine) {
            journal::attention(cible, "[OBS Config] JSON invalide : {}", racine.error());
            return reponse_introuvable();
        }
        lues = valeurs_json(*racine);
    } else {
        lues = valeurs_ini(section_ini(*texte, "OBSWebSocket").value_or(std::vector<std::pair<std::string, std::string>>{}));
    }
    const std::uint16_t port = lues.port.value_or(port_defaut);
    journal::info(cible, "[OBS Config] Config lue (source={}, port={}, auth={}, secret={})", emplacement->source,
                  lues.port ? fmt::format("Some({})", *lues.port) : std::string("None"), lues.auth,
                  lues.secret ? "présent" : "absent");
    return ConfigWebsocket{port, lues.secret, lues.auth, emplacement->source, fmt::format("ws://127.0.0.1:{}", port)};
}

}  // namespace obs_config

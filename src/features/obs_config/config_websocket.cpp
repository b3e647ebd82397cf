#include "features/obs_config/config_websocket.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "lib/journal.hpp"
#include "lib/json.hpp"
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
        erreur = std::error_code(errno, std::generic_category()).message();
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

ValeursLues valeurs_json(const Json& racine) {
    ValeursLues lues;
    if (!racine.is_object()) return lues;
    if (auto it = racine.find("server_port"); it != racine.end() && it->is_number_unsigned()) {
        lues.port = static_cast<std::uint16_t>(it->get<std::uint64_t>() & 0xFFFF);
    }
    if (auto it = racine.find("auth_required"); it != racine.end() && it->is_boolean()) lues.auth = it->get<bool>();
    if (lues.auth) {
        if (auto it = racine.find("server_password"); it != racine.end() && it->is_string()) {
            lues.secret = it->get<std::string>();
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

}  // namespace

std::vector<std::filesystem::path> dossiers_obs() {
    std::vector<std::filesystem::path> dossiers;
    const auto home = plateforme::variable_environnement("HOME");
    if (auto xdg = plateforme::variable_environnement("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        dossiers.push_back(std::filesystem::path(*xdg) / "obs-studio");
    } else if (home && !home->empty()) {
        dossiers.push_back(std::filesystem::path(*home) / ".config" / "obs-studio");
    }
    if (home && !home->empty()) {
        dossiers.push_back(std::filesystem::path(*home) / ".var" / "app" / "com.obsproject.Studio" / "config" /
                           "obs-studio");
    }
    return dossiers;
}

std::optional<EmplacementConfig> localiser_config_websocket(const std::vector<std::filesystem::path>& dossiers) {
    for (const auto& dossier : dossiers) {
        const auto json = dossier / "plugin_config" / "obs-websocket" / "config.json";
        if (fichier_regulier(json)) return EmplacementConfig{json, FormatConfig::json, "standard"};
        const auto ini = dossier / "global.ini";
        if (!fichier_regulier(ini)) continue;
        std::string erreur;
        auto texte = lire_texte(ini, erreur);
        if (!texte || section_ini(*texte, "OBSWebSocket")) return EmplacementConfig{ini, FormatConfig::ini, "standard"};
    }
    return std::nullopt;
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
        const Json racine = lire_json(*texte);
        if (racine.is_discarded()) {
            std::string message = "syntaxe JSON invalide";
            try {
                [[maybe_unused]] auto ignore = Json::parse(*texte);
            } catch (const Json::exception& e) {
                message = e.what();
            }
            journal::attention(cible, "[OBS Config] JSON invalide : {}", message);
            return reponse_introuvable();
        }
        lues = valeurs_json(racine);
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

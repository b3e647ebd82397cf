#include "plateforme/ouvrir_url.hpp"

#include <algorithm>
#include <cctype>

#include <glib.h>

namespace plateforme {
namespace {

// The scheme of an absolute address in lower case (RFC 3986: a letter, then letters, digits, "+-.").
std::string schema_de(std::string_view url) {
    const auto deux_points = url.find(':');
    if (deux_points == std::string_view::npos || deux_points == 0) return {};
    std::string schema(url.substr(0, deux_points));
    const bool valide = std::isalpha(static_cast<unsigned char>(schema[0])) &&
                        std::ranges::all_of(schema, [](unsigned char c) {
                            return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                        });
    if (!valide) return {};
    std::ranges::transform(schema, schema.begin(), [](unsigned char c) { return std::tolower(c); });
    return schema;
}

}  // namespace

Resultat<void> ouvrir_adresse_web(const std::string& url) {
    const auto schema = schema_de(url);
    if (schema != "http" && schema != "https") {
        return echec("Impossible d'ouvrir l'URL : seules les adresses absolues http et https sont ouvertes");
    }
    const std::string_view reste = std::string_view(url).substr(schema.size() + 1);
    if (!reste.starts_with("//") || reste.size() == 2 || std::string_view("/?#").find(reste[2]) != std::string_view::npos) {
        return echec("Impossible d'ouvrir l'URL : adresse sans hôte");
    }
    gchar* arguments[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
    GError* erreur = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD the handler is reaped by GLib: no zombie, no wait.
    if (!g_spawn_async(nullptr, arguments, nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, nullptr, &erreur)) {
        std::string texte = erreur ? erreur->message : "erreur inconnue";
        g_clear_error(&erreur);
        return echec("Impossible d'ouvrir l'URL : " + texte);
    }
    return {};
}

}  // namespace plateforme

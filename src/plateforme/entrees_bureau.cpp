#include "plateforme/entrees_bureau.hpp"

#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <unistd.h>

namespace plateforme {

namespace {

constexpr const char* groupe = "Desktop Entry";

std::optional<std::string> chaine(GKeyFile* f, const char* cle, bool localisee = false) {
    char* valeur = localisee ? g_key_file_get_locale_string(f, groupe, cle, nullptr, nullptr)
                             : g_key_file_get_string(f, groupe, cle, nullptr);
    if (!valeur) return std::nullopt;
    std::string texte(valeur);
    g_free(valeur);
    return texte;
}

bool vrai(GKeyFile* f, const char* cle) {
    GError* erreur = nullptr;
    const gboolean valeur = g_key_file_get_boolean(f, groupe, cle, &erreur);
    if (erreur) {
        g_error_free(erreur);
        return false;
    }
    return valeur;
}

void noter_pid(GDesktopAppInfo*, GPid pid, gpointer donnees) { *static_cast<pid_t*>(donnees) = pid; }

}  // namespace

std::optional<EntreeBureau> lire_entree_bureau(const std::filesystem::path& fichier) {
    GKeyFile* cle = g_key_file_new();
    const bool lue = g_key_file_load_from_file(cle, fichier.c_str(), G_KEY_FILE_NONE, nullptr) &&
                     g_key_file_has_group(cle, groupe);
    std::optional<EntreeBureau> entree;
    if (lue) {
        entree.emplace();
        entree->type = chaine(cle, "Type").value_or("");
        entree->nom = chaine(cle, "Name", true).value_or("");
        entree->exec = chaine(cle, "Exec");
        entree->try_exec = chaine(cle, "TryExec");
        entree->cachee = vrai(cle, "Hidden");
        entree->sans_affichage = vrai(cle, "NoDisplay");
    }
    g_key_file_free(cle);
    return entree;
}

bool programme_installe(const std::string& programme) {
    if (programme.find('/') != std::string::npos) return access(programme.c_str(), X_OK) == 0;
    char* trouve = g_find_program_in_path(programme.c_str());
    const bool ok = trouve != nullptr;
    g_free(trouve);
    return ok;
}

Resultat<pid_t> lancer_entree_bureau(const std::filesystem::path& fichier) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(fichier.c_str());
    if (!info) return echec("entrée de bureau illisible");
    pid_t pid = 0;
    GError* erreur = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself: no zombie, no wait.
    const gboolean ok = g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                                                  nullptr, &noter_pid, &pid, &erreur);
    g_object_unref(info);
    if (!ok) {
        std::string raison = erreur ? erreur->message : "raison inconnue";
        if (erreur) g_error_free(erreur);
        return echec(std::move(raison));
    }
    return pid;
}

}  // namespace plateforme

#include "features/lancement_applications/lanceur.hpp"

#include <gio/gdesktopappinfo.h>

#include <mutex>
#include <set>

#include <fmt/format.h>

namespace lancement_applications {

namespace {

struct Etat {
    std::mutex mutex;
    std::set<std::string> autorisees;
    std::optional<Lancement> dernier;
};

Etat& etat() {
    static Etat e;
    return e;
}

void noter_pid(GDesktopAppInfo*, GPid pid, gpointer donnees) { *static_cast<pid_t*>(donnees) = pid; }

}  // namespace

void autoriser_applications(const std::vector<ApplicationWindows>& liste) {
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    for (const auto& a : liste) e.autorisees.insert(a.chemin);
}

Resultat<pid_t> lancer(const std::string& chemin) {
    {
        auto& e = etat();
        std::lock_guard verrou(e.mutex);
        if (!e.autorisees.contains(chemin)) {
            return echec(fmt::format("Impossible de lancer '{}' : application absente de la liste", chemin));
        }
    }
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(chemin.c_str());
    if (!info) return echec(fmt::format("Impossible de lancer '{}' : entrée de bureau illisible", chemin));
    pid_t pid = 0;
    GError* erreur = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself: no zombie, no wait.
    const gboolean ok = g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                                                  nullptr, &noter_pid, &pid, &erreur);
    g_object_unref(info);
    if (!ok) {
        std::string raison = erreur ? erreur->message : "raison inconnue";
        if (erreur) g_error_free(erreur);
        return echec(fmt::format("Impossible de lancer '{}' : {}", chemin, raison));
    }
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    e.dernier = Lancement{pid, std::chrono::steady_clock::now()};
    return pid;
}

std::optional<Lancement> prendre_dernier_lancement(std::chrono::seconds age_max) {
    auto& e = etat();
    std::lock_guard verrou(e.mutex);
    auto dernier = std::exchange(e.dernier, std::nullopt);
    if (dernier && std::chrono::steady_clock::now() - dernier->instant > age_max) return std::nullopt;
    return dernier;
}

}  // namespace lancement_applications

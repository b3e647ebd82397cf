#include "plateforme/sortie_audio.hpp"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>

#include <fmt/format.h>

namespace plateforme {

namespace {

using Horloge = std::chrono::steady_clock;

// How long the server gets to answer each step: a server that hangs must not hold the start.
constexpr auto delai_serveur = std::chrono::seconds(3);

// One synchronous conversation with the server, on a main loop of its own.
class ConnexionSon {
public:
    ConnexionSon() : boucle_(pa_mainloop_new()) {
        pa_proplist* proprietes = pa_proplist_new();
        pa_proplist_sets(proprietes, PA_PROP_APPLICATION_NAME, "QIV Dashboard");
        contexte_ = pa_context_new_with_proplist(pa_mainloop_get_api(boucle_), "QIV Dashboard", proprietes);
        pa_proplist_free(proprietes);
    }
    ~ConnexionSon() {
        if (contexte_) {
            pa_context_disconnect(contexte_);
            pa_context_unref(contexte_);
        }
        pa_mainloop_free(boucle_);
    }
    ConnexionSon(const ConnexionSon&) = delete;
    ConnexionSon& operator=(const ConnexionSon&) = delete;

    Resultat<void> connecter() {
        if (!contexte_) return echec("contexte PulseAudio impossible à créer");
        // Never start a server: a desktop without one keeps its sound as it is.
        if (pa_context_connect(contexte_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return echec(erreur());
        const bool pret = attendre([&] {
            const auto etat = pa_context_get_state(contexte_);
            return etat == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(etat);
        });
        if (!pret) return echec("le serveur de son ne répond pas");
        if (pa_context_get_state(contexte_) != PA_CONTEXT_READY) return echec(erreur());
        return {};
    }

    // The index of the module that owns the sink `nom`, nothing when there is no such sink.
    Resultat<std::optional<std::uint32_t>> module_du_puits(const std::string& nom) {
        struct Etat {
            std::optional<std::uint32_t> module;
            bool fini = false;
        } etat;
        auto* operation = pa_context_get_sink_info_by_name(
            contexte_, nom.c_str(),
            [](pa_context*, const pa_sink_info* info, int fin, void* donnees) {
                auto* e = static_cast<Etat*>(donnees);
                if (fin) e->fini = true;
                else if (info) e->module = info->owner_module;
            },
            &etat);
        if (!terminer(operation, [&] { return etat.fini; })) return echec(erreur());
        return etat.module;
    }

    // The indices of the loaded modules named `nom` whose arguments contain `extrait`.
    Resultat<std::vector<std::uint32_t>> modules(const std::string& nom, const std::string& extrait) {
        struct Etat {
            const std::string& nom;
            const std::string& extrait;
            std::vector<std::uint32_t> trouves;
            bool fini = false;
        } etat{nom, extrait, {}, false};
        auto* operation = pa_context_get_module_info_list(
            contexte_,
            [](pa_context*, const pa_module_info* info, int fin, void* donnees) {
                auto* e = static_cast<Etat*>(donnees);
                if (fin) {
                    e->fini = true;
                    return;
                }
                if (info && info->name && e->nom == info->name && info->argument &&
                    std::string_view(info->argument).find(e->extrait) != std::string_view::npos) {
                    e->trouves.push_back(info->index);
                }
            },
            &etat);
        if (!terminer(operation, [&] { return etat.fini; })) return echec(erreur());
        return etat.trouves;
    }

    Resultat<std::uint32_t> charger(const std::string& module, const std::string& arguments) {
        struct Etat {
            std::uint32_t index = PA_INVALID_INDEX;
            bool fini = false;
        } etat;
        auto* operation = pa_context_load_module(
            contexte_, module.c_str(), arguments.c_str(),
            [](pa_context*, std::uint32_t index, void* donnees) {
                auto* e = static_cast<Etat*>(donnees);
                e->index = index;
                e->fini = true;
            },
            &etat);
        if (!terminer(operation, [&] { return etat.fini; })) return echec(erreur());
        if (etat.index == PA_INVALID_INDEX) return echec(fmt::format("{} refusé : {}", module, erreur()));
        return etat.index;
    }

    void decharger(std::uint32_t index) {
        bool fini = false;
        auto* operation = pa_context_unload_module(
            contexte_, index, [](pa_context*, int, void* donnees) { *static_cast<bool*>(donnees) = true; }, &fini);
        terminer(operation, [&] { return fini; });
    }

private:
    std::string erreur() const { return pa_strerror(contexte_ ? pa_context_errno(contexte_) : PA_ERR_UNKNOWN); }

    // Runs the loop until `fait` or the deadline.
    bool attendre(const std::function<bool()>& fait) {
        const auto fin = Horloge::now() + delai_serveur;
        while (!fait()) {
            const auto reste = std::chrono::duration_cast<std::chrono::microseconds>(fin - Horloge::now());
            if (reste.count() <= 0) return false;
            if (pa_mainloop_prepare(boucle_, static_cast<int>(reste.count())) < 0 || pa_mainloop_poll(boucle_) < 0 ||
                pa_mainloop_dispatch(boucle_) < 0) {
                return false;
            }
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(contexte_))) return fait();
        }
        return true;
    }

    bool terminer(pa_operation* operation, const std::function<bool()>& fait) {
        if (!operation) return false;
        const bool ok = attendre(fait);
        if (!ok) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return ok;
    }

    pa_mainloop* boucle_;
    pa_context* contexte_ = nullptr;
};

struct Moniteur {
    std::mutex mutex;
    std::optional<std::string> valeur;
};

Moniteur& moniteur() {
    static Moniteur m;
    return m;
}

}  // namespace

Resultat<SortieAudio> preparer_sortie_audio(std::optional<std::string> sortie_utilisateur) {
    ConnexionSon son;
    if (auto connexion = son.connecter(); !connexion) return echec(std::move(connexion.error()));
    SortieAudio sortie{std::string(nom_sortie_audio), std::string(nom_sortie_audio) + ".monitor", {}};

    // A sink of that name left by an earlier run is taken back, with its loop.
    auto existant = son.module_du_puits(sortie.puits);
    if (!existant) return echec(std::move(existant.error()));
    if (*existant && **existant != PA_INVALID_INDEX) {
        sortie.modules.push_back(**existant);
    } else {
        auto puits = son.charger("module-null-sink", fmt::format("sink_name={} sink_properties=\"device.description='QIV Dashboard'\"",
                                                                sortie.puits));
        if (!puits) return echec(std::move(puits.error()));
        sortie.modules.push_back(*puits);
    }
    const std::string source = "source=" + sortie.moniteur;
    auto boucles = son.modules("module-loopback", source);
    if (!boucles) {
        retirer_sortie_audio(sortie);
        return echec(std::move(boucles.error()));
    }
    if (!boucles->empty()) {
        sortie.modules.insert(sortie.modules.end(), boucles->begin(), boucles->end());
        return sortie;
    }
    // Without a sink named, the loop plays on the server's default output and follows it when it changes.
    std::string arguments = source + " source_dont_move=true";
    if (sortie_utilisateur && !sortie_utilisateur->empty()) arguments += " sink=" + *sortie_utilisateur;
    auto boucle = son.charger("module-loopback", arguments);
    if (!boucle) {
        retirer_sortie_audio(sortie);
        return echec(std::move(boucle.error()));
    }
    sortie.modules.push_back(*boucle);
    return sortie;
}

void retirer_sortie_audio(const SortieAudio& sortie) {
    if (sortie.modules.empty()) return;
    ConnexionSon son;
    if (!son.connecter()) return;
    // The loop first, then the sink it reads.
    for (auto it = sortie.modules.rbegin(); it != sortie.modules.rend(); ++it) son.decharger(*it);
}

void definir_moniteur_programme(std::optional<std::string> valeur) {
    auto& m = moniteur();
    std::lock_guard verrou(m.mutex);
    m.valeur = std::move(valeur);
}

std::optional<std::string> moniteur_programme() {
    auto& m = moniteur();
    std::lock_guard verrou(m.mutex);
    return m.valeur;
}

}  // namespace plateforme

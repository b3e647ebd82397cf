#include "plateforme/sortie_audio.hpp"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <fmt/format.h>

namespace plateforme {

namespace {

// How long the server gets to answer each step: a server that hangs must not hold the start.
constexpr auto delai_serveur = std::chrono::seconds(3);

// One synchronous conversation with the server, on a main loop of its own. The loop's waits go through
// Asio on an io_context of the conversation's (its sockets as descriptor waits, its own timers as a timer
// of the steady clock, which is the clock the library reads), beside the deadline of each step, a timer of
// the injected clock.
class ConnexionSon {
public:
    explicit ConnexionSon(Horloge& horloge)
        : horloge_(horloge), echeance_(horloge.minuterie(contexte_asio_.get_executor())), boucle_(pa_mainloop_new()) {
        pa_mainloop_set_poll_func(boucle_, &ConnexionSon::sonder_boucle, this);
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
        echu_ = false;
        echeance_->expirer_a(horloge_.maintenant() + delai_serveur);
        echeance_en_cours_ = true;
        echeance_->async_wait([this](boost::system::error_code ec) {
            echeance_en_cours_ = false;
            if (!ec) echu_ = true;
        });
        bool pret = true;
        while (!fait()) {
            if (echu_ || pa_mainloop_iterate(boucle_, 1, nullptr) < 0 || echu_) {
                pret = false;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(contexte_))) {
                pret = fait();
                break;
            }
        }
        echeance_->annuler();
        contexte_asio_.restart();
        while (echeance_en_cours_ && contexte_asio_.run_one() > 0) {
        }
        return pret;
    }

    static int sonder_boucle(pollfd* descripteurs, unsigned long nombre, int delai_ms, void* moi) {
        return static_cast<ConnexionSon*>(moi)->sonder(descripteurs, nombre, delai_ms);
    }

    // The loop's poll: until a descriptor is ready, the loop's own timeout (`delai_ms`, -1 for none) or the
    // step's deadline.
    int sonder(pollfd* descripteurs, unsigned long nombre, int delai_ms) {
        if (const int prets = ::poll(descripteurs, nombre, 0); prets != 0 || delai_ms == 0 || echu_) return prets;
        contexte_asio_.restart();
        bool fini = false;
        int en_cours = 0;
        const auto fin = [&](boost::system::error_code) {
            --en_cours;
            fini = true;
        };
        std::vector<std::unique_ptr<asio::posix::stream_descriptor>> flux;
        for (unsigned long i = 0; i < nombre; ++i) {
            auto& f = *flux.emplace_back(std::make_unique<asio::posix::stream_descriptor>(contexte_asio_, descripteurs[i].fd));
            if (descripteurs[i].events & POLLIN) {
                ++en_cours;
                f.async_wait(asio::posix::stream_descriptor::wait_read, fin);
            }
            if (descripteurs[i].events & POLLOUT) {
                ++en_cours;
                f.async_wait(asio::posix::stream_descriptor::wait_write, fin);
            }
        }
        asio::steady_timer minuterie(contexte_asio_);
        if (delai_ms > 0) {
            ++en_cours;
            minuterie.expires_after(std::chrono::milliseconds(delai_ms));
            minuterie.async_wait(fin);
        }
        while (!fini && !echu_ && contexte_asio_.run_one() > 0) {
        }
        for (auto& f : flux) f->cancel();
        minuterie.cancel();
        while (en_cours > 0 && contexte_asio_.run_one() > 0) {
        }
        // The descriptors stay the library's.
        for (auto& f : flux) f->release();
        return ::poll(descripteurs, nombre, 0);
    }

    bool terminer(pa_operation* operation, const std::function<bool()>& fait) {
        if (!operation) return false;
        const bool ok = attendre(fait);
        if (!ok) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return ok;
    }

    Horloge& horloge_;
    asio::io_context contexte_asio_;
    std::unique_ptr<Minuterie> echeance_;
    bool echeance_en_cours_ = false;
    bool echu_ = false;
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

Resultat<SortieAudio> preparer_sortie_audio(std::optional<std::string> sortie_utilisateur, Horloge& horloge) {
    ConnexionSon son(horloge);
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

void retirer_sortie_audio(const SortieAudio& sortie, Horloge& horloge) {
    if (sortie.modules.empty()) return;
    ConnexionSon son(horloge);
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

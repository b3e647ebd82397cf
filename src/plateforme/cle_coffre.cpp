#include "plateforme/cle_coffre.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <boost/asio/thread_pool.hpp>
#include <libsecret/secret.h>
#include <sodium.h>

#include "lib/base64.hpp"
#include "lib/journal.hpp"
#include "lib/runtime.hpp"
#include "lib/utf8.hpp"

namespace plateforme {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::securite";

// The entry is addressed by these two attributes under the application's own schema.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "com.kestrune.qiv.dashboard.Credential",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// One thread for the whole process: the Secret Service calls block, and one at a time means a
// read-or-create cannot interleave with another. Never destroyed: a call stuck on D-Bus at exit must
// not hold the process up.
asio::thread_pool& fil_trousseau() {
    static auto* pool = new asio::thread_pool(1);
    return *pool;
}

// The keyring's thread serves every runtime and outlives them all. Its results go back to the callers of
// one context through that context's service here, under its lock, and the context's shutdown takes that
// lock and drops the callers still waiting, as it drops its own pending work: a result is handed over
// wholly before the context goes, or not at all once it has gone. Without it the hand-over could still be
// waking the context's thread (Asio signals after releasing its own lock) while the context was destroyed.
class RemisesTrousseau final : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    struct Etat {
        std::mutex verrou;
        std::uint64_t prochain = 0;
        // The callers waiting for a result, each with its handler and the work it keeps on its context.
        std::map<std::uint64_t, std::shared_ptr<void>> attentes;
    };

    explicit RemisesTrousseau(asio::execution_context& contexte) : asio::execution_context::service(contexte) {}

    const std::shared_ptr<Etat>& etat() const { return etat_; }

private:
    void shutdown() override {
        std::map<std::uint64_t, std::shared_ptr<void>> abandonnees;  // destroyed here, after the lock
        std::lock_guard v(etat_->verrou);
        abandonnees.swap(etat_->attentes);
    }

    std::shared_ptr<Etat> etat_ = std::make_shared<Etat>();
};

struct ErreurGlib {
    GError* erreur = nullptr;
    ~ErreurGlib() { g_clear_error(&erreur); }
    std::string texte() const { return erreur ? erreur->message : "erreur inconnue"; }
};

struct ValeurSecrete {
    SecretValue* valeur = nullptr;
    ~ValeurSecrete() {
        if (valeur) secret_value_unref(valeur);
    }
};

Resultat<void> verifier_entree(const std::string& service, const std::string& compte) {
    if (service.empty() || compte.empty()) {
        return echec("Keyring : création entrée échouée : service ou compte vide");
    }
    return {};
}

std::string nouveau_mot_de_passe() {
    unsigned char octets[32];
    randombytes_buf(octets, sizeof octets);
    auto texte = encoder_base64(octets);
    sodium_memzero(octets, sizeof octets);
    return texte;
}

// The job is held behind a std::function (one heap block): g++ 12 relocates closure objects passed
// through coroutine frames bitwise, which corrupts captured strings held inline.
template <class T>
asio::awaitable<Resultat<T>> sur_fil_trousseau(std::function<Resultat<T>()> travail) {
    std::function<Resultat<T>()> protege = [travail = std::move(travail)]() -> Resultat<T> {
        try {
            return travail();
        } catch (const std::exception& e) {
            return echec(std::string("Keyring : thread échoué : ") + e.what());
        }
    };
    const auto executeur = co_await asio::this_coro::executor;
    auto remises = asio::use_service<RemisesTrousseau>(asio::query(executeur, asio::execution::context)).etat();
    co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(Resultat<T>)>(
        [remises](auto gestionnaire, std::function<Resultat<T>()> f) {
            using Gestionnaire = decltype(gestionnaire);
            struct Attente {
                Gestionnaire gestionnaire;
                asio::executor_work_guard<asio::associated_executor_t<Gestionnaire>> travail;
            };
            auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
            std::uint64_t numero = 0;
            {
                std::lock_guard v(remises->verrou);
                numero = remises->prochain++;
                remises->attentes.emplace(
                    numero, std::make_shared<Attente>(Attente{std::move(gestionnaire), std::move(travail)}));
            }
            asio::post(fil_trousseau(), [remises, numero, f = std::move(f)]() mutable {
                Resultat<T> resultat = f();
                std::lock_guard v(remises->verrou);
                const auto it = remises->attentes.find(numero);
                if (it == remises->attentes.end()) return;  // its context went, and the caller with it
                auto attente = std::static_pointer_cast<Attente>(std::move(it->second));
                remises->attentes.erase(it);
                const auto ex = attente->travail.get_executor();
                // The work ends on the caller's executor, with the caller's handler.
                asio::post(ex, [attente = std::move(attente), r = std::move(resultat)]() mutable {
                    std::move(attente->gestionnaire)(std::move(r));
                });
            });
        },
        asio::use_awaitable, std::move(protege));
}

}  // namespace

Resultat<std::optional<std::string>> lire_cle_coffre_bloquant(const std::string& service, const std::string& compte) {
    if (auto r = verifier_entree(service, compte); !r) return echec(r.error());

    ErreurGlib lecture;
    ValeurSecrete trouve{secret_password_lookup_binary_sync(schema(), nullptr, &lecture.erreur, "service",
                                                            service.c_str(), "account", compte.c_str(), nullptr)};
    if (lecture.erreur) return echec("Keyring : lecture clé échouée : " + lecture.texte());
    if (!trouve.valeur) return std::optional<std::string>();
    gsize taille = 0;
    const gchar* octets = secret_value_get(trouve.valeur, &taille);
    const std::string_view texte(octets, taille);
    // A secret that is not text is a read failure: replacing it would lose the vault for good.
    if (!utf8_valide(texte)) return echec("Keyring : lecture clé échouée : le secret stocké n'est pas du texte UTF-8");
    journal::info(cible, "[Sécurité] Clé du coffre lue depuis le Credential Manager ({}, {} chars)", compte,
                  texte.size());
    return std::optional<std::string>(std::string(texte));
}

Resultat<std::string> obtenir_ou_creer_cle_coffre_bloquant(const std::string& service, const std::string& compte) {
    auto lue = lire_cle_coffre_bloquant(service, compte);
    if (!lue) return echec(std::move(lue.error()));
    if (*lue) return std::move(**lue);

    auto mot_de_passe = nouveau_mot_de_passe();
    const auto libelle = "QIV Dashboard — " + service + " (" + compte + ")";
    ErreurGlib ecriture;
    const bool stocke = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, libelle.c_str(),
                                                   mot_de_passe.c_str(), nullptr, &ecriture.erreur, "service",
                                                   service.c_str(), "account", compte.c_str(), nullptr);
    if (!stocke || ecriture.erreur) {
        sodium_memzero(mot_de_passe.data(), mot_de_passe.size());
        return echec("Keyring : sauvegarde clé échouée : " + ecriture.texte());
    }
    journal::info(cible, "[Sécurité] Clé du coffre stronghold générée et stockée dans le Credential Manager ({}, {} chars)",
                  compte, mot_de_passe.size());
    return mot_de_passe;
}

Resultat<void> supprimer_cle_coffre_bloquant(const std::string& service, const std::string& compte) {
    if (auto r = verifier_entree(service, compte); !r) return r;
    ErreurGlib erreur;
    const bool supprime = secret_password_clear_sync(schema(), nullptr, &erreur.erreur, "service", service.c_str(),
                                                     "account", compte.c_str(), nullptr);
    if (erreur.erreur) return echec("Keyring : suppression clé échouée : " + erreur.texte());
    if (supprime) journal::info(cible, "[Sécurité] Clé du coffre supprimée du Credential Manager ({})", compte);
    return {};
}

asio::awaitable<Resultat<std::string>> obtenir_ou_creer_cle_coffre(std::string_view service, std::string_view compte) {
    std::function<Resultat<std::string>()> travail = [s = std::string(service), c = std::string(compte)] {
        return obtenir_ou_creer_cle_coffre_bloquant(s, c);
    };
    co_return co_await sur_fil_trousseau<std::string>(std::move(travail));
}

asio::awaitable<Resultat<std::optional<std::string>>> lire_cle_coffre(std::string_view service, std::string_view compte) {
    std::function<Resultat<std::optional<std::string>>()> travail = [s = std::string(service), c = std::string(compte)] {
        return lire_cle_coffre_bloquant(s, c);
    };
    co_return co_await sur_fil_trousseau<std::optional<std::string>>(std::move(travail));
}

asio::awaitable<Resultat<void>> supprimer_cle_coffre(std::string_view service, std::string_view compte) {
    std::function<Resultat<void>()> travail = [s = std::string(service), c = std::string(compte)] {
        return supprimer_cle_coffre_bloquant(s, c);
    };
    co_return co_await sur_fil_trousseau<void>(std::move(travail));
}

}  // namespace plateforme
